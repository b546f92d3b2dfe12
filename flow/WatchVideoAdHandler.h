#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vesk {

/// The modal dialog through which the player asks for a rewarded video. The caller names the
/// reward and what to do when a video was watched to the end (and, optionally, on a refusal);
/// the dialog asks the ads SDK for a video on its rewarded placement and runs the caller's action
/// when the SDK reports the video completed. Showing and hiding the dialog is activating and
/// deactivating its own object, hidden in the scene data.
class WatchVideoAdHandler : public engine::Behaviour {
 public:
  WatchVideoAdHandler() = default;
  /// A copy (Instantiate) keeps the scene's fields, not the showing's action or subscription.
  WatchVideoAdHandler(const WatchVideoAdHandler& other);
  ~WatchVideoAdHandler() override;

  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> RewardforText;
  engine::Ref<engine::Button> WatchVideo;
  engine::Ref<engine::Button> Cancel;
  /// The completion action of the current showing; replaced by every CallWatchVideoAd.
  engine::Action OnSuccess;

  /// Opens the dialog. `OnCancel` runs after the dialog has hidden itself on Cancel.
  void CallWatchVideoAd(const std::string& title, const std::string& rewardforMessage, engine::Action OnComplete,
                        engine::Action OnCancel = {});
  /// The WatchVideo button.
  void WatchVideoAd();
  /// The SDK's completion event.
  void Reward();

  /// The dialog is up (its object active in the scene).
  bool IsOpen() const { return isActiveAndEnabled(); }
  /// This dialog waits for the SDK's completion event.
  bool IsSubscribed() const { return m_subscribed; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BindButtons();
  void UnbindButtons();
  void CancelClicked();
  void Subscribe();
  void Unsubscribe();

  engine::Delegate<void(int)> m_rewardHandler;
  bool m_subscribed = false;
};

}  // namespace Vesk
