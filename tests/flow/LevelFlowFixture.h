#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Advertising.h"
#include "flow/GameController.h"
#include "flow/LevelProgress.h"
#include "flow/PromptFixture.h"
#include "framework/GameNames.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/GameplayFixture.h"
#include "support/World.h"

namespace skyfare::test {

/// Where the flow's buttons sit on the 1280x720 screen. Panels are shown one at a time, so
/// buttons of different panels may share a place.
namespace FlowButtons {
inline constexpr engine::Vector2 Pause{100, 650};
inline constexpr engine::Vector2 Ok{640, 360};
inline constexpr engine::Vector2 Resume{300, 360};
inline constexpr engine::Vector2 Restart{500, 360};
inline constexpr engine::Vector2 Home{700, 360};
inline constexpr engine::Vector2 Next{900, 360};
inline constexpr engine::Vector2 RateYes{500, 150};
inline constexpr engine::Vector2 RateClose{780, 150};
// The prompt's buttons, as MakePrompt places them.
inline constexpr engine::Vector2 Watch{500, 250};
inline constexpr engine::Vector2 Cancel{780, 250};
}  // namespace FlowButtons

/// Every level: 30 s, two checkpoints in a row ahead of the start.
inline constexpr int kLevelSeconds = 30;

/// The fifteen levels of `kLevelSeconds` and the bike tagged "Player", on the controller.
inline void AddLevelsAndBike(Vesk::GameController& gc) {
  using namespace engine;
  auto& bike = GameObject::Create("Bike");
  bike.SetTag("Player");
  MakeFreeBody(bike, 100.0f);
  bike.SetActive(false);
  auto& trigger = GameObject::Create("CheckPoint");
  auto& box = trigger.AddComponent<BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({4, 4, 4});

  Vesk::LevelController& lc = gc.levelController;
  lc.CheckPoint = &box;
  lc.storeSelector = Vesk::StoreSelector({&bike});
  for (int n = 1; n <= Vesk::LevelProgress::kLevelCount; ++n) {
    Vesk::LevelData level;
    level.objective = "Level " + std::to_string(n);
    level.secsRequireToCompleteLevel = kLevelSeconds;
    auto& root = GameObject::Create(level.objective);
    const float x = 100.0f * static_cast<float>(n);
    auto& start = GameObject::Create("Start", &root.transform());
    start.transform().SetPosition({x, 0, 0});
    level.startPoint = &start.transform();
    for (float z : {20.0f, 40.0f}) {
      auto& cp = GameObject::Create("Checkpoint", &root.transform());
      cp.transform().SetPosition({x, 0, z});
      level.checkPoints.emplace_back(&cp.transform());
    }
    level.levelObject = &root;
    lc.Levels.push_back(std::move(level));
  }
}

/// The gameplay scene as the game builds it, small: the six panels with their buttons, the rate
/// panel, the time-out prompt on a canvas above them, fifteen levels and one bike tagged "Player".
/// `withBriefing` false builds it without the briefing panel.
inline void BuildGamePlay(bool withBriefing) {
  using namespace engine;
  MakeClickAudio();
  auto& hud = MakeCanvas("Panels", 0);
  auto panel = [&hud](const std::string& name, bool fullScreen) -> GameObject& {
    auto& go = GameObject::Create(name, &hud.transform());
    auto& rect = go.AddComponent<RectTransform>();
    rect.Stretch();
    // The loading panel covers the screen and takes every press; the others are only buttons.
    if (fullScreen) go.AddComponent<Image>(Color(0, 0, 0, 1));
    go.SetActive(false);
    return go;
  };
  auto& gc = GameObject::Create("GameController").AddComponent<Vesk::GameController>();
  auto bind = [&gc](Button& b, void (Vesk::GameController::*op)()) {
    b.onClick.AddPersistentListener(Action::Bind(&gc, op));
  };

  auto& play = panel("GamePlayPanel", false);
  bind(MakeButton("Pause", play.transform(), FlowButtons::Pause, {120, 80}), &Vesk::GameController::OnClickPause);
  gc.GamePlayPanel = &play;
  auto& pause = panel("PausePanel", false);
  bind(MakeButton("Resume", pause.transform(), FlowButtons::Resume), &Vesk::GameController::OnClickResume);
  bind(MakeButton("Restart", pause.transform(), FlowButtons::Restart), &Vesk::GameController::OnClickRestart);
  bind(MakeButton("Home", pause.transform(), FlowButtons::Home), &Vesk::GameController::OnClickHome);
  gc.PausePanel = &pause;
  if (withBriefing) {
    auto& briefing = panel("LevelDescription", false);
    bind(MakeButton("OK", briefing.transform(), FlowButtons::Ok), &Vesk::GameController::OnClickOK);
    gc.levelDescriptionPanel = &briefing;
  }
  auto& complete = panel("LevelComplete", false);
  auto& next = MakeButton("Next", complete.transform(), FlowButtons::Next);
  bind(next, &Vesk::GameController::OnClickNext);
  bind(MakeButton("Restart", complete.transform(), FlowButtons::Restart), &Vesk::GameController::OnClickRestart);
  bind(MakeButton("Home", complete.transform(), FlowButtons::Home), &Vesk::GameController::OnClickHome);
  gc.levelCompletePanel = &complete;
  gc.NextButton = &next.gameObject();
  auto& failed = panel("LevelFailed", false);
  bind(MakeButton("Restart", failed.transform(), FlowButtons::Restart), &Vesk::GameController::OnClickRestart);
  bind(MakeButton("Home", failed.transform(), FlowButtons::Home), &Vesk::GameController::OnClickHome);
  gc.levelFailedPanel = &failed;
  gc.loadingPanel = &panel("Loading", true);
  auto& rate = panel("RateUs", false);
  bind(MakeButton("Yes", rate.transform(), FlowButtons::RateYes), &Vesk::GameController::OnClickYesRateUS);
  bind(MakeButton("Later", rate.transform(), FlowButtons::RateClose), &Vesk::GameController::OnClickCloseRateUS);
  gc.RateUSPanel = &rate;
  gc.videoADHandler = MakePrompt(20).handler;

  Vesk::LevelController& lc = gc.levelController;
  lc.TimerText = &GameObject::Create("Timer", &play.transform()).AddComponent<Text>();
  lc.levelDiscriptionText = &GameObject::Create("Objective").AddComponent<Text>();
  AddLevelsAndBike(gc);
}

/// A headless game with the gameplay scene and an empty menu scene, on the virtual clock, with a
/// simulated ad network that fills after 0.5 s and plays 3 s videos.
struct LevelFlow {
  World w;
  engine::Advertising& ads = engine::Advertising::Get();
  bool withBriefing = true;
  /// Builds the gameplay scene in place of BuildGamePlay when set.
  std::function<void()> build;
  std::vector<std::string> opened;  // addresses handed to the browser

  explicit LevelFlow(engine::EngineConfig config = World::DefaultConfig()) : w(config) {
    ads.settings = {.fill = true, .loadDelay = 0.5f, .videoLength = 3.0f};
    engine::SceneManager::AddToBuild(std::string(Vesk::Scenes::Menu), [] {});
    engine::SceneManager::AddToBuild(std::string(Vesk::Scenes::GamePlay), [this] { build ? build() : BuildGamePlay(withBriefing); });
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  ~LevelFlow() { engine::Application::SetUrlOpener({}); }

  /// Loads the gameplay scene at `level` and runs its first frame.
  void Open(int level, int unlocked = 1) {
    engine::Store::SetInt(Vesk::Keys::CurrentLevel, level);
    engine::Store::SetInt(Vesk::Keys::UnlockLevel, unlocked);
    engine::SceneManager::LoadScene(Vesk::Scenes::GamePlay);
    w.Step(2);
  }
  /// Briefing, OK, and the countdown running.
  void Play(int level, int unlocked = 1) {
    Open(level, unlocked);
    Tap(FlowButtons::Ok);
  }
  /// Runs the level's clock `seconds` on (at time scale 1).
  void PlayFor(float seconds) { w.StepSeconds(seconds); }
  /// Null outside the gameplay scene.
  Vesk::GameController* gc() { return engine::FindObjectOfType<Vesk::GameController>(); }
  bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }
  /// The one panel of the six that is up, by name; "" when none or several are.
  std::string Panel() {
    Vesk::GameController* c = gc();
    if (!c) return "";
    std::string up;
    int count = 0;
    for (auto* p : {&c->GamePlayPanel, &c->PausePanel, &c->levelDescriptionPanel, &c->levelCompletePanel,
                    &c->levelFailedPanel, &c->loadingPanel}) {
      if (Shown(*p)) {
        up = (*p)->name;
        ++count;
      }
    }
    return count == 1 ? up : (count == 0 ? "" : "several");
  }
  bool PromptOpen() { return gc() && gc()->IsPromptOpen(); }

  /// A press and release through the pointer, as a player taps.
  void Tap(engine::Vector2 at) {
    w.input().Click(at);
    w.Step(3);
  }
  void Back() {
    w.input().Press(engine::KeyCode::Escape);
    w.Step();
  }
  /// Puts the bike into the checkpoint trigger for one physics step, then well away from it.
  /// Frozen time runs no physics step: then it only waits a few frames.
  void ReachCheckpoint() {
    Vesk::LevelController& lc = gc()->levelController;
    engine::Transform& bike = *lc.player;
    bike.SetPosition(lc.CheckPoint->transform().position());
    auto& physics = w.engine().GetSubsystem<engine::PhysicsWorld>();
    const std::uint64_t before = physics.stepCount();
    for (int frame = 0; frame < 4 && physics.stepCount() == before; ++frame) w.Step();
    bike.SetPosition({0, 500, 0});
  }
  void WinLevel() {
    ReachCheckpoint();
    ReachCheckpoint();
  }
};

}  // namespace skyfare::test
