#include "flow/GameController.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "flow/LevelProgress.h"
#include "framework/AudioController.h"
#include "framework/GameNames.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

constexpr float kLoadingSeconds = 2.0f;

void SetShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (engine::GameObject* go = panel.get()) go->SetActive(shown);
}

void Click() { AudioController::Instance().Click(); }

}  // namespace

void GameController::Start() {
  const int level = LevelProgress::CurrentLevel();
  engine::Log::Info("*******current level" + std::to_string(level));
  if (!engine::Store::HasKey(Keys::IsRated)) engine::Store::SetInt(Keys::IsRated, 0);

  if (levelDescriptionPanel) {
    ShowLevelDescription();
  } else {
    SetActivePanel(true, false, false, false, false, false);
    TimeScale(1.0f);
  }
  SetShown(RateUSPanel, false);
  // The route's own restart leaves through the same way as the Restart button.
  if (auto* route = BikeCheckPointsManager::instance.get())
    route->RestartLevel = engine::Action::Bind(this, &GameController::OnClickRestart);
  levelController.StartLevel(level, engine::Action::Bind(this, &GameController::ShowlevelComplete),
                             engine::Action::Bind(this, &GameController::WatchVideo));
  if (engine::Text* hud = hudObjectiveText.get()) hud->text = levelController.currnetLevel.objective;
  // Without a briefing nobody presses OK, yet the level must be losable.
  if (!levelDescriptionPanel) StartPlay();
}

void GameController::Update() {
  if (engine::Input::BackPressed() && !m_leaving && !IsPromptOpen()) {
    if (isGamePlay) {
      ShowPause();
    } else if (isPause) {
      ResumePlay();
    } else if (isLevelDescription) {
      // Does what OK does: a level played without its countdown could never be lost.
      StartPlay();
    }
  }
  levelController.DoUpdate();
}

void GameController::OnDestroy() {
  // The countdown lives on the persistent runner and must not call into a scene that is gone.
  StopTimer();
}

bool GameController::IsPromptOpen() const {
  const WatchVideoAdHandler* prompt = videoADHandler.get();
  return prompt && prompt->IsOpen();
}

void GameController::SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete,
                                    bool islevelfailed, bool isloading) {
  SetShown(GamePlayPanel, isgamply);
  SetShown(PausePanel, ispause);
  SetShown(levelDescriptionPanel, islevelDescription);
  SetShown(levelCompletePanel, islevelcomplete);
  SetShown(levelFailedPanel, islevelfailed);
  SetShown(loadingPanel, isloading);
  isGamePlay = isgamply;
  isPause = ispause;
  isLevelDescription = islevelDescription;
}

void GameController::TimeScale(float value) { engine::Time::SetTimeScale(value); }

void GameController::ShowLevelDescription() {
  SetActivePanel(false, false, true, false, false, false);
  TimeScale(zeroTime);
}

void GameController::ShowGameplay() {
  SetActivePanel(true, false, false, false, false, false);
  TimeScale(1.0f);
}

void GameController::ShowLoading() { SetActivePanel(false, false, false, false, false, true); }

void GameController::OnClickOK() {
  if (!isLevelDescription || m_leaving) return;
  Click();
  StartPlay();
}

void GameController::StartPlay() {
  ShowGameplay();
  // Once per level: a second count would run the clock at double speed.
  if (m_playStarted) return;
  m_playStarted = true;
  if (levelController.Timer) levelController.Timer->Start(true);
}

void GameController::ShowPause() {
  // Only from play: over a result or the time-out prompt a pause would resume into a level
  // whose countdown is over.
  if (!isGamePlay || m_leaving || IsPromptOpen() || IsDecided()) return;
  SetActivePanel(false, true, false, false, false, false);
  TimeScale(zeroTime);
}

void GameController::OnClickPause() {
  if (!isGamePlay || m_leaving || IsPromptOpen() || IsDecided()) return;
  Click();
  ShowPause();
}

void GameController::OnClickResume() {
  if (m_leaving || IsDecided()) return;
  Click();
  ResumePlay();
}

void GameController::ResumePlay() { ShowGameplay(); }

void GameController::ShowlevelComplete() {
  if (m_leaving || IsDecided()) return;
  m_outcome = Outcome::Won;
  SetActivePanel(false, false, false, true, false, false);
  SavedProgress::AddCash(kLevelReward);
  LevelProgress::UnlockNextLevel();
  SetShown(NextButton, !LevelProgress::IsLastLevel(LevelProgress::CurrentLevel()));
  TimeScale(zeroTime);
  RateUSChecker();
}

void GameController::WatchVideo() {
  if (m_leaving || IsDecided() || IsPromptOpen()) return;
  TimeScale(0.0f);
  WatchVideoAdHandler* prompt = videoADHandler.get();
  if (!prompt) {
    // Without a prompt nobody could ever answer it: the time-out loses the level.
    engine::Log::Warning("GameController: no rewarded-video prompt in the scene; the level is lost");
    ShowLevelFailed();
    return;
  }
  prompt->CallWatchVideoAd("Watch Video", "Watch video ad to get more time!",
                           engine::Action::Bind(this, &GameController::OnTimeVideoWatched),
                           engine::Action::Bind(this, &GameController::ShowLevelFailed));
}

void GameController::OnTimeVideoWatched() {
  if (m_leaving || IsDecided()) return;
  if (TimeCounter* timer = levelController.Timer.get()) {
    // The count starts again from 0: the level's full time plus the extra.
    timer->Plus(kExtraSeconds);
    timer->Start(true);
  }
  OnClickResume();
}

void GameController::ShowLevelFailed() {
  if (m_leaving || IsDecided()) return;
  m_outcome = Outcome::Lost;
  if (WatchVideoAdHandler* prompt = videoADHandler.get(); prompt && prompt->IsOpen())
    prompt->gameObject().SetActive(false);
  SetActivePanel(false, false, false, false, true, false);
  TimeScale(zeroTime);
}

void GameController::StopTimer() {
  if (TimeCounter* timer = levelController.Timer.get()) timer->Stop();
}

bool GameController::BeginLeaving() {
  if (m_leaving) return false;
  m_leaving = true;
  StopTimer();
  return true;
}

void GameController::LoadScene(std::string_view name) {
  TimeScale(1.0f);
  m_load = engine::SceneManager::LoadSceneAsync(name);
}

void GameController::OnClickNext() {
  if (m_leaving) return;
  Click();
  BeginLeaving();
  StartCoroutine(loadingScreenThenOtherScreen());
  // There is no level after the last one: Next leads to the menu.
  if (!LevelProgress::AdvanceCurrentLevel()) {
    LoadScene(Scenes::Menu);
    return;
  }
  engine::Store::Save();
  LoadScene(Scenes::GamePlay);
}

void GameController::OnClickRestart() {
  if (m_leaving) return;
  Click();
  BeginLeaving();
  StartCoroutine(loadingScreenThenCurrentScreen());
  LoadScene(Scenes::GamePlay);
}

void GameController::OnClickHome() {
  if (m_leaving) return;
  Click();
  BeginLeaving();
  StartCoroutine(loadingScreenThenOtherScreen());
  LoadScene(Scenes::Menu);
}

void GameController::LoadLevelAsync(std::string_view LevelName) {
  if (!BeginLeaving()) return;
  LoadScene(LevelName);
}

void GameController::OnClickYesRateUS() {
  engine::Application::OpenURL(storePageUrl);
  engine::Store::SetInt(Keys::IsRated, 1);
}

void GameController::OnClickCloseRateUS() {
  Click();
  SetShown(RateUSPanel, false);
}

void GameController::RateUSChecker() {
  const int level = LevelProgress::CurrentLevel();
  if (engine::Store::GetInt(Keys::IsRated) == 0 && (level == kRateLevelA || level == kRateLevelB))
    SetShown(RateUSPanel, true);
}

// The loading panel covers whatever panel is up; the scene load replaces the scene, and with it
// this sequence, as soon as it is done.
engine::Coroutine GameController::loadingScreenThenOtherScreen() {
  SetShown(loadingPanel, true);
  co_await engine::WaitForSeconds(kLoadingSeconds);
}

engine::Coroutine GameController::loadingScreenThenCurrentScreen() {
  SetShown(loadingPanel, true);
  co_await engine::WaitForSeconds(kLoadingSeconds);
}

}  // namespace Vesk
