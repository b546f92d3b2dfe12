#include "frontend/DailyRewardNew.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "flow/LevelProgress.h"
#include "framework/AudioController.h"
#include "framework/GameNames.h"
#include "frontend/LevelSelection.h"

namespace Vesk {

namespace {

void WriteLast(const engine::LocalDateTime& when) { engine::Store::SetString(Keys::LastDateTime, when.ToText()); }

}  // namespace

void DailyRewardNew::Start() {
  if (LevelProgress::UnlockedLevel() >= LevelProgress::kLevelCount) return;
  DateTimeNow = engine::LocalClock::Now();

  if (!engine::Store::HasKey(Keys::LastDateTime)) {
    // The first check ever: the offer comes at once and counts as the last one.
    Offer();
    WriteLast(DateTimeNow);
    return;
  }
  const std::string& saved = engine::Store::GetString(Keys::LastDateTime);
  const auto last = engine::LocalDateTime::FromText(saved);
  if (!last) {
    engine::Log::Warning("Daily reward: saved \"" + std::string(Keys::LastDateTime) + "\" \"" + saved +
                         "\" is not a date; taken as missing");
    Offer();
    WriteLast(DateTimeNow);
    return;
  }
  DateTimeLast = *last;
  if (DateTimeLast.DayNumber() > DateTimeNow.DayNumber()) {
    // The clock was set back: nothing today, and tomorrow counts from today.
    engine::Log::Warning("Daily reward: last claim " + DateTimeLast.ToText() + " is after today " +
                         DateTimeNow.ToText() + "; rewritten to today");
    WriteLast(DateTimeNow);
    return;
  }
  if (DateTimeNow.DayNumber() > DateTimeLast.DayNumber()) {
    Offer();
    engine::Log::Info(kGiveRewardLog);
  }
}

void DailyRewardNew::Offer() {
  m_offerPending = true;
  if (engine::GameObject* panel = DailyRewardPanel.get()) panel->SetActive(true);
}

void DailyRewardNew::DailyRewardClaim() {
  if (!m_offerPending) return;
  m_offerPending = false;
  AudioController::Instance().Click();
  WriteLast(engine::LocalClock::Now());
  LevelProgress::UnlockOneMore();
  if (engine::GameObject* panel = DailyRewardPanel.get()) panel->SetActive(false);
  // The level selection may have started already; it shows the new level unlocked at once.
  for (LevelSelection* selection : engine::FindObjectsOfType<LevelSelection>(true)) selection->RefreshLocks();
}

}  // namespace Vesk
