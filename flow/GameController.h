#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/coroutine/Coroutine.h"
#include "engine/ui/Text.h"
#include "flow/WatchVideoAdHandler.h"
#include "framework/SingletonScene.h"
#include "gameplay/LevelController.h"

namespace Vesk {

/// Runs everything around the level in the gameplay scene: starts the saved current level, shows
/// the in-level panels, freezes and restores time, turns a time-out into a rewarded-video offer
/// of more time or a lost level, pays the completion reward, asks for a store rating at two
/// levels, and leaves for the next level, the same level again or the menu.
///
/// The level's countdown runs on the persistent runner, so every way out of the level stops it.
/// Once the game is leaving (loading panel up), the back key, pause and level results are ignored.
class GameController : public SingletonScene<GameController> {
 public:
  /// Reward for every won level, also a replayed one.
  static constexpr int kLevelReward = 1000;
  /// What a watched time-out video adds to the level's time.
  static constexpr float kExtraSeconds = 60.0f;
  /// The levels at which the player is asked for a rating, until they agree once.
  static constexpr int kRateLevelA = 4;
  static constexpr int kRateLevelB = 9;

  engine::Ref<engine::GameObject> GamePlayPanel;
  engine::Ref<engine::GameObject> PausePanel;
  /// May be absent: play and the countdown then start at once.
  engine::Ref<engine::GameObject> levelDescriptionPanel;
  engine::Ref<engine::GameObject> levelCompletePanel;
  engine::Ref<engine::GameObject> levelFailedPanel;
  engine::Ref<engine::GameObject> loadingPanel;
  engine::Ref<WatchVideoAdHandler> videoADHandler;
  LevelController levelController;
  engine::Ref<engine::GameObject> RateUSPanel;
  bool isGamePlay = false;
  bool isPause = false;
  bool isLevelDescription = false;
  static constexpr float zeroTime = 0.0f;

  /// The complete panel's Next button: hidden on the last level, where no next one exists.
  engine::Ref<engine::GameObject> NextButton;
  /// The HUD's line with the current objective; written at start beside the briefing's. May be absent.
  engine::Ref<engine::Text> hudObjectiveText;
  /// The game's store page, opened when the player agrees to rate the game.
  std::string storePageUrl = "https://skyfare.example/store";

  GameController() = default;
  // Owns the level controller, whose trigger callback and countdown refer to it where it stands.
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  void OnClickOK();
  void OnClickPause();
  void OnClickResume();
  void OnClickNext();
  void OnClickRestart();
  void OnClickHome();
  void OnClickYesRateUS();
  /// Hides the rate panel without rating.
  void OnClickCloseRateUS();
  void RateUSChecker();
  void ShowlevelComplete();
  void WatchVideo();
  void ShowLevelFailed();
  void ShowPause();
  void ShowLevelDescription();
  void ShowGameplay();
  void ShowLoading();
  void SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete,
                      bool islevelfailed, bool isloading);
  void TimeScale(float value);
  void LoadLevelAsync(std::string_view LevelName);

  /// The game is on its way out of the level: the loading panel is up and a scene load pending.
  bool IsLeaving() const { return m_leaving; }
  /// The level was won or lost; neither result can follow the other.
  bool IsDecided() const { return m_outcome != Outcome::None; }
  /// The time-out prompt is open.
  bool IsPromptOpen() const;
  /// How far the scene load this controller started has come, 0..1; 0 before any.
  float LoadProgress() const { return m_load ? m_load->progress : 0.0f; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Outcome { None, Won, Lost };

  void StartPlay();
  void OnTimeVideoWatched();
  void ResumePlay();
  void StopTimer();
  /// Stops the countdown, shows the loading panel, time scale 1; false when already leaving.
  bool BeginLeaving();
  void LoadScene(std::string_view name);
  engine::Coroutine loadingScreenThenOtherScreen();
  engine::Coroutine loadingScreenThenCurrentScreen();

  std::shared_ptr<engine::AsyncOperation> m_load;
  Outcome m_outcome = Outcome::None;
  bool m_leaving = false;
  bool m_playStarted = false;
};

}  // namespace Vesk
