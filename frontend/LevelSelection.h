#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "flow/WatchVideoAdHandler.h"

namespace Vesk {

/// The level-selection screen of the menu scene: a scrollable row of the level buttons with lock
/// icons on the levels not yet unlocked, a marker on the selected level ("CurrentLevel"), and a
/// button that unlocks one more level for a watched rewarded video.
class LevelSelection : public engine::Behaviour {
 public:
  /// Scaled seconds after a refresh before the scroll bar moves to the selected level.
  static constexpr float kScrollDelay = 0.1f;
  static constexpr const char* kVideoTitle = "Unlock Level";
  static constexpr const char* kVideoRewardLine = "Watch video ad to unlock level.";

  /// One per level in level order (index 0 is level 1); each button's first child is its lock
  /// icon. The lock is enforced by OnClickLevel, not by disabling buttons.
  std::vector<engine::Ref<engine::Button>> LevelsButtons;
  /// The marker: kept as a child of the selected level's button, so it scrolls with it.
  engine::Ref<engine::GameObject> Selector;
  /// 0 shows level 1, 1 the last level.
  engine::Ref<engine::Scrollbar> scrollbar;
  /// The video unlock button; shown only while the ads SDK runs and a level is left to unlock.
  engine::Ref<engine::GameObject> watchVideoButton;
  engine::Ref<WatchVideoAdHandler> videoADhandler;

  /// Hides the lock icons of the unlocked levels, selects the highest unlocked level and scrolls
  /// to it after kScrollDelay.
  void UnlockLevel();
  /// Lock icons and the video button as saved; the selection is left alone.
  void RefreshLocks();
  /// A level button: selects `Level_No` when it is unlocked. Numbers outside the levels are
  /// ignored with a warning.
  void OnClickLevel(int Level_No);
  void OnClickNext();
  void OnClickBack();
  /// Offers a video that unlocks one more level; nothing once every level is unlocked.
  void WatchVideoAd();
  /// "CurrentLevel" + 1, never past "UnlockLevel". Only the reward of a watched video: never bind
  /// it to a control.
  void Reward();
  /// A level was won: the rule of the progress keys.
  static void UnlockNextLevel();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void PlaceSelector(int level);
  void ScrollToCurrent();
  void VideoUnlockReward();
  engine::Button* ButtonOf(int level) const;
};

}  // namespace Vesk
