/*
 * Turns the saved progress into what the level screen shows and sends taps and video rewards back
 * to it; the selected and unlocked levels are read from LevelProgress and not kept here. Start and
 * a rewarded video both go through UnlockLevel, which refreshes the locks, selects a level, moves
 * the marker and schedules the scroll. Update places the marker again from the saved selection, so
 * a level selected elsewhere is followed too.
 */
#include "frontend/LevelSelection.h"

#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "flow/LevelProgress.h"
#include "framework/AudioController.h"
#include "framework/CoroutineHandler.h"
#include "frontend/MenuManager.h"

namespace Vesk {

// Levels count from 1 and the list from 0, so level 1 is entry 0. Null means a level without an
// entry or an entry without a button; callers must check.
engine::Button* LevelSelection::ButtonOf(int level) const {
  if (level < 1 || level > static_cast<int>(LevelsButtons.size())) return nullptr;
  return LevelsButtons[static_cast<std::size_t>(level - 1)].get();
}

void LevelSelection::Awake() { LevelProgress::WriteDefaults(); }

void LevelSelection::Start() {
  // A mismatch is only reported: ButtonOf returns null for a level without a button, and its
  // callers skip it.
  if (LevelsButtons.size() != static_cast<std::size_t>(LevelProgress::kLevelCount))
    engine::Log::Warning("Level selection: " + std::to_string(LevelsButtons.size()) + " level buttons for " +
                         std::to_string(LevelProgress::kLevelCount) + " levels");
  UnlockLevel();
}

void LevelSelection::RefreshLocks() {
  const int unlocked = LevelProgress::UnlockedLevel();
  // Icons are only hidden, never shown again: with 3 levels unlocked, buttons 1 to 3 lose theirs
  // and the rest stay as they were.
  for (int level = 1; level <= unlocked; ++level) {
    engine::Button* button = ButtonOf(level);
    if (button && button->transform().childCount() > 0) button->transform().GetChild(0).gameObject().SetActive(false);
  }
  // A video that can give nothing is not offered.
  if (engine::GameObject* video = watchVideoButton.get())
    video->SetActive(engine::Advertising::Find() != nullptr && unlocked < LevelProgress::kLevelCount);
}

void LevelSelection::UnlockLevel() {
  RefreshLocks();
  // The selection must change before the marker is placed, since the marker follows CurrentLevel.
  LevelProgress::SelectUnlockedLevel();
  PlaceSelector(LevelProgress::CurrentLevel());
  CoroutineHandler::AfterWait(*this, engine::Action::Bind(this, &LevelSelection::ScrollToCurrent), kScrollDelay,
                              false);
}

// The level is read when the delay ends, so a tap made meanwhile decides the target. With 11
// levels, level 4 would give 3 / 10 = 0.3; without the casts, integer division would give 0.
void LevelSelection::ScrollToCurrent() {
  if (engine::Scrollbar* bar = scrollbar.get())
    bar->SetValue(static_cast<float>(LevelProgress::CurrentLevel() - 1) /
                  static_cast<float>(LevelProgress::kLevelCount - 1));
}

void LevelSelection::PlaceSelector(int level) {
  engine::GameObject* marker = Selector.get();
  engine::Button* button = ButtonOf(level);
  if (!marker || !button) return;
  engine::Transform& target = button->transform();
  // Update comes here too, so the parent is compared first and the marker is moved only when the
  // level has changed.
  if (marker->transform().parent() != &target) marker->transform().SetParent(&target, false);
}

void LevelSelection::Update() { PlaceSelector(LevelProgress::CurrentLevel()); }

void LevelSelection::OnClickLevel(int Level_No) {
  AudioController::Instance().Click();
  if (Level_No < 1 || Level_No > LevelProgress::kLevelCount) {
    engine::Log::Warning("Level selection: no level " + std::to_string(Level_No) + "; tap ignored");
    return;
  }
  // The marker moves only if SelectLevel accepts the level; after a refusal it stays where it was.
  if (LevelProgress::SelectLevel(Level_No)) PlaceSelector(Level_No);
}

void LevelSelection::OnClickNext() { AudioController::Instance().Click(); }

void LevelSelection::OnClickBack() { MenuManager::Instance().ShowMenu(); }

void LevelSelection::WatchVideoAd() {
  AudioController::Instance().Click();
  if (LevelProgress::UnlockedLevel() >= LevelProgress::kLevelCount) return;
  WatchVideoAdHandler* prompt = videoADhandler.get();
  if (!prompt) {
    engine::Log::Warning("Level selection: no rewarded-video prompt in this scene");
    return;
  }
  prompt->CallWatchVideoAd(kVideoTitle, kVideoRewardLine, engine::Action::Bind(this, &LevelSelection::VideoUnlockReward));
}

// The new level must be unlocked first, because UnlockLevel reads the progress for the locks and
// the selection.
void LevelSelection::VideoUnlockReward() {
  LevelProgress::UnlockOneMore();
  UnlockLevel();
}

// With level 3 selected and 5 unlocked, 4 becomes selected; with 5 selected nothing moves. The
// store is saved in both cases.
void LevelSelection::Reward() {
  const int current = LevelProgress::CurrentLevel();
  if (current < LevelProgress::UnlockedLevel()) LevelProgress::SelectLevel(current + 1);
  engine::Store::Save();
}

void LevelSelection::UnlockNextLevel() { LevelProgress::UnlockNextLevel(); }

}  // namespace Vesk
