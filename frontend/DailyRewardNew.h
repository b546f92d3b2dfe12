#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalClock.h"

namespace Vesk {

/// One extra unlocked level per calendar day, offered on the main menu when it opens. The reward
/// is due when today's local date is later than the date saved in "LastDateTime" (the last claim,
/// or the first offer), written in LocalDateTime's one text form "YYYY-MM-DD HH:MM:SS".
class DailyRewardNew : public engine::Behaviour {
 public:
  /// The reward panel with its claim button; hidden in the scene data.
  engine::Ref<engine::GameObject> DailyRewardPanel;
  /// The saved date of the current check; the date-time of the check itself.
  engine::LocalDateTime DateTimeLast;
  engine::LocalDateTime DateTimeNow;
  static constexpr const char* LastDateTimeStr = "LastDateTime";

  static constexpr const char* kGiveRewardLog = "<color=green>GiveReward</color>";

  /// The claim button: one more level unlocked, the claim's moment saved, the panel closed and
  /// the level selection's locks refreshed. Nothing without an offer pending.
  void DailyRewardClaim();

  /// An offer is up and has not been claimed.
  bool IsOfferPending() const { return m_offerPending; }

  void Start() override;

 private:
  void Offer();

  bool m_offerPending = false;
};

}  // namespace Vesk
