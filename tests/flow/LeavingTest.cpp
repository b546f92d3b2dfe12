#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "flow/LevelFlowFixture.h"
#include "game/levels/LevelBuilder.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"
#include "gameplay/PassangerOnBike.h"

using namespace engine;
using skyfare::test::LevelFlow;
using skyfare::test::World;
using Vesk::BikeCheckPointsManager;
using Vesk::PassangerOnBike;
namespace B = skyfare::test::FlowButtons;

namespace {

// Frames of 1/16 s: every state of a stop lasts at least 0.4 s, so leaving at each of these frames
// meets every state of it, on both sides of each change, at a quarter of the cost of 1/64 s.
constexpr int kFps = 16;
constexpr int kLevelSeconds = 12;
constexpr int kLevelFrames = kLevelSeconds * kFps;
// The drop-off comes 5.75 s after the pick-up: while level 1's tutorial still runs.
constexpr int kDropOffAfter = 92;
// A pick-up in level 1 ends with its tutorial, 9.9 s after the arrival.
constexpr int kPickUpFrames = 159;

GameObject* ChildNamed(GameObject& of, const std::string& name) {
  for (Transform* t : of.transform().children())
    if (t->gameObject().name == name) return &t->gameObject();
  return nullptr;
}

/// Adds a passenger route to the fixture's gameplay scene: its first `levels` levels rebuilt from records
/// (a pick-up and its drop-off ahead of the start, the one checkpoint off the route), the route
/// manager with its panels, and a route bike: both driving models, two riding groups, an arrow.
void DressWithRoute(int levels) {
  auto* gc = FindObjectOfType<Vesk::GameController>(true);
  Vesk::LevelController& lc = gc->levelController;
  GameObject& bike = *lc.storeSelector.vehicles()[0];
  bike.AddComponent<Vesk::HoverCarControl>();
  bike.AddComponent<Vesk::HelicopterController>().SetEnabled(false);
  auto& holder = bike.AddComponent<PassangerOnBike>();
  for (const char* name : {"Passangers", "Passangers2", "StopIndicationArrow"})
    GameObject::Create(name, &bike.transform()).SetActive(std::string(name) == "StopIndicationArrow");
  holder.Passangers = ChildNamed(bike, "Passangers");
  holder.Passangers2 = ChildNamed(bike, "Passangers2");
  holder.StopIndicationArrow = ChildNamed(bike, "StopIndicationArrow");

  auto& controls = GameObject::Create("MobileControls");
  auto& fade = GameObject::Create("ScreenFadeInAndOut");
  fade.SetActive(false);
  auto& manager = GameObject::Create("Route").AddComponent<BikeCheckPointsManager>();
  manager.GameplayBikes = {&bike};
  for (auto* slot : {&manager.AppreciationPanel, &manager.TutorialListPanel, &manager.Item1, &manager.Item2,
                     &manager.Item3}) {
    auto& panel = GameObject::Create("RoutePanel");
    panel.SetActive(false);
    *slot = &panel;
  }
  for (int level = 1; level <= levels; ++level) {
    const float x = 100.0f * static_cast<float>(level);
    Vesk::LevelRecord record;
    record.objective = "Level " + std::to_string(level);
    record.secsRequireToCompleteLevel = kLevelSeconds;
    record.startPoint = {x, 0, 0};
    record.checkPoints = {{{x, 0, -60}, 0}};
    record.route = {{{x, 0, 20}, {{x + 5, 0, 20}}}, {{x, 0, 40}, {}}};
    Vesk::BuiltLevel built = Vesk::BuildLevel(record, level, {&controls, &fade});
    lc.Levels[static_cast<std::size_t>(level - 1)] = built.data;
    manager.Levels.emplace_back(built.route);
  }
}

enum class Way { Home, Restart, RouteRestart, Next, Watch, CancelThenHome, CancelThenRestart };

const char* Name(Way way) {
  switch (way) {
    case Way::Home: return "Home";
    case Way::Restart: return "Restart";
    case Way::RouteRestart: return "RouteRestart";
    case Way::Next: return "Next";
    case Way::Watch: return "Watch";
    case Way::CancelThenHome: return "CancelThenHome";
    case Way::CancelThenRestart: return "CancelThenRestart";
  }
  return "?";
}

bool AtTheTimeOut(Way way) { return way == Way::Watch || way == Way::CancelThenHome || way == Way::CancelThenRestart; }

/// The gameplay scene with a passenger route, on frames of 1/16 s.
struct RouteFlow : LevelFlow {
  int played = 0;  // frames run at a time scale above 0 since the briefing's OK
  int pickUpAt = 0;

  explicit RouteFlow(int routedLevels = 2) : LevelFlow(Config()) {
    build = [this, routedLevels] {
      skyfare::test::BuildGamePlay(withBriefing);
      DressWithRoute(routedLevels);
    };
  }
  static EngineConfig Config() {
    EngineConfig c = World::DefaultConfig();
    c.frameTime = 1.0f / kFps;
    return c;
  }

  BikeCheckPointsManager* route() { return BikeCheckPointsManager::instance.get(); }
  GameObject& Point(int i) { return *route()->PickAndDropPoints[static_cast<std::size_t>(i)]; }
  void Arrive(int i) { gc()->levelController.player->SetPosition(Point(i).transform().position() + Vector3(0, 1, 0)); }

  /// Briefing, OK; the pick-up `pickUpFrame` frames of play later, the drop-off after it.
  void Begin(int pickUpFrame) {
    Open(1);
    gc()->OnClickOK();  // no frame between: `played` counts the countdown's own time
    played = 0;
    pickUpAt = pickUpFrame;
  }
  /// One frame of the level as the player rides it.
  void Frame() {
    if (played == pickUpAt) Arrive(0);
    if (played == pickUpAt + kDropOffAfter) Arrive(1);
    const bool running = Time::TimeScale() > 0.0f;
    w.Step();
    if (running) ++played;
  }
};

/// Leaves level 1 by `way` at every frame of a stop and of the countdown, then checks that the
/// game arrived where it went with nothing of the old level reaching into it, and that the level
/// it went to rides its own route.
struct LeaveAtAnyMoment : ::testing::TestWithParam<Way> {};

TEST_P(LeaveAtAnyMoment, EveryFrameOfTheStopsAndTheCountdown) {
  const Way way = GetParam();
  RouteFlow game;
  // Leaving in play: the pick-up a quarter second in, its drop-off during its tutorial, every
  // frame up to the time-out. At the time-out: the pick-up placed so that the time runs out at
  // frame f of it.
  const int moments = AtTheTimeOut(way) ? kPickUpFrames + 1 : kLevelFrames;
  for (int f = 0; f < moments && !HasFailure(); ++f) {
    SCOPED_TRACE(std::string(Name(way)) + " at frame " + std::to_string(f));
    game.w.ClearLogs();
    if (AtTheTimeOut(way)) {
      game.Begin(kLevelFrames - f);
      for (int guard = 0; !game.PromptOpen() && guard < 2 * kLevelFrames; ++guard) game.Frame();
      ASSERT_TRUE(game.PromptOpen());
    } else {
      game.Begin(4);
      for (int i = 0; i < f; ++i) game.Frame();
      ASSERT_FALSE(game.PromptOpen());
    }
    const Ref<Vesk::GameController> left = game.gc();
    std::string destination = std::string(Vesk::Scenes::GamePlay);
    int level = 1;
    switch (way) {
      case Way::Home:
        game.gc()->OnClickPause();
        game.gc()->OnClickHome();
        destination = Vesk::Scenes::Menu;
        break;
      case Way::Restart:
        game.gc()->OnClickPause();
        game.gc()->OnClickRestart();
        break;
      case Way::RouteRestart: game.route()->RestartScene(); break;
      case Way::Next:
        game.ReachCheckpoint();
        ASSERT_EQ(game.Panel(), "LevelComplete");
        game.gc()->OnClickNext();
        level = 2;
        break;
      case Way::Watch:
        // The video, the time it buys, a few frames of the stops going on; then Home.
        game.w.StepSeconds(0.6f);  // the first video loads while the player reads the offer
        game.Tap(B::Watch);
        ASSERT_TRUE(game.ads.IsShowing());
        for (int guard = 0; game.PromptOpen() && guard < 10 * kFps; ++guard) game.Frame();
        ASSERT_FALSE(game.PromptOpen());
        ASSERT_EQ(game.Panel(), "GamePlayPanel");
        for (int i = 0; i < 2 * kFps; ++i) game.Frame();
        game.gc()->OnClickPause();
        game.gc()->OnClickHome();
        destination = Vesk::Scenes::Menu;
        break;
      case Way::CancelThenHome:
      case Way::CancelThenRestart:
        game.Tap(B::Cancel);
        ASSERT_EQ(game.Panel(), "LevelFailed");
        if (way == Way::CancelThenHome) {
          game.gc()->OnClickHome();
          destination = Vesk::Scenes::Menu;
        } else {
          game.gc()->OnClickRestart();
        }
        break;
    }
    ASSERT_TRUE(game.Shown(game.gc()->loadingPanel));
    // The old scene goes; then a few seconds for whatever it left on the persistent runner.
    for (int guard = 0; left && guard < 10 * kFps; ++guard) game.w.Step();
    ASSERT_FALSE(left);
    game.w.StepSeconds(3.0f);
    ASSERT_EQ(SceneManager::GetActiveScene().name, destination);
    EXPECT_EQ(game.w.CountLogs("error: "), 0);
    if (destination == Vesk::Scenes::Menu) {
      EXPECT_FALSE(BikeCheckPointsManager::instance);
      EXPECT_FALSE(PassangerOnBike::instance);
      EXPECT_EQ(Time::TimeScale(), 1.0f);
      continue;
    }
    // A fresh level and route, registered anew, with nothing held over from the stop left.
    ASSERT_EQ(game.Panel(), "LevelDescription");
    EXPECT_EQ(game.gc()->levelController.levelDiscriptionText->text, "Level " + std::to_string(level));
    BikeCheckPointsManager* route = game.route();
    ASSERT_EQ(route, FindObjectOfType<BikeCheckPointsManager>());
    EXPECT_EQ(route->newCheckpoint, 0);
    EXPECT_FALSE(BikeCheckPointsManager::PassangerInSideBike);
    PassangerOnBike* holder = PassangerOnBike::instance.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(&holder->gameObject().transform(), game.gc()->levelController.player.get());
    EXPECT_FALSE(holder->IsHeld());
    // And it rides: the first stop seats the riders and lights the next point.
    game.Tap(B::Ok);
    game.Arrive(0);
    game.w.StepSeconds(2.5f);
    EXPECT_TRUE(holder->Passangers2->activeSelf());
    EXPECT_EQ(route->newCheckpoint, 1);
    EXPECT_TRUE(game.Point(1).activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Flow, LeaveAtAnyMoment,
                         ::testing::Values(Way::Home, Way::Restart, Way::RouteRestart, Way::Next, Way::Watch,
                                           Way::CancelThenHome, Way::CancelThenRestart),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(DamagedSave, ACurrentLevelOutOfRangeIsClampedOnceAndEveryReaderSeesTheSameLevel) {
  struct Row {
    int saved, level;
  };
  for (const Row row : {Row{99, 15}, Row{-5, 1}, Row{0, 1}}) {
    SCOPED_TRACE(row.saved);
    RouteFlow game(Vesk::LevelProgress::kLevelCount);
    game.Open(row.saved, 15);
    EXPECT_EQ(Store::GetInt(Vesk::Keys::CurrentLevel), row.level);
    // The flow's start, the level and the route all took the clamped level.
    EXPECT_EQ(game.gc()->levelController.levelDiscriptionText->text, "Level " + std::to_string(row.level));
    EXPECT_EQ(game.route()->CurrentLevelObject->name, "Route" + std::to_string(row.level));
    // The tutorial check too: only level 1 teaches after a pick-up.
    game.gc()->OnClickOK();
    game.Arrive(0);
    game.w.StepSeconds(2.5f);
    EXPECT_TRUE(game.route()->Item1->activeSelf() == (row.level == 1));
    // And the end of the level: no Next after the last one.
    game.ReachCheckpoint();
    ASSERT_EQ(game.Panel(), "LevelComplete");
    EXPECT_EQ(game.gc()->NextButton->activeSelf(), row.level < 15);
    EXPECT_EQ(game.w.CountLogs("warning: Saved \"CurrentLevel\""), 1);
    EXPECT_EQ(game.w.CountLogs("warning:"), 1);
  }
}

TEST(RouteRestart, TakesTheLevelFlowsWayOutAndWithoutOneStillReachesTheGameplayScene) {
  {
    RouteFlow game;
    game.Begin(4);
    for (int i = 0; i < 3 * kFps; ++i) game.Frame();  // in the middle of the pick-up's hold
    game.route()->RestartScene();
    // The Restart button's way: loading panel, time running, the countdown stopped.
    EXPECT_TRUE(game.Shown(game.gc()->loadingPanel));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(game.gc()->IsLeaving());
  }
  // A scene with a route and no level flow: "Gameplay" reaches the scene the flow calls "GamePlay".
  World w;
  SceneManager::AddToBuild(std::string(Vesk::Scenes::Menu), [] {
    GameObject::Create("Route").AddComponent<BikeCheckPointsManager>();
  });
  SceneManager::AddToBuild(std::string(Vesk::Scenes::GamePlay), [] { GameObject::Create("Level"); });
  w.engine().LoadFirstScene();
  w.Step();
  Time::SetTimeScale(0.0f);
  BikeCheckPointsManager::instance->RestartScene();
  w.Step(10);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_NE(GameObject::Find("Level"), nullptr);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
