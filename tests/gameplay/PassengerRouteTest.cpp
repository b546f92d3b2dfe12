/*
 * Drives the bike through pick-up and drop-off stops with real physics steps and frames, and
 * compares what the scene shows at chosen moments. A test calls Start to choose the level, Arrive
 * to put the bike into a point, then At to move to a time counted from that arrival. State turns
 * the scene into one line of tokens, so a whole stop reads as a table. Points with even numbers
 * are pick-ups and odd ones drop-offs, so they have to be visited in order: a drop-off needs the
 * passengers of the stop before. The flag for passengers inside is static, shared by all the
 * routes, while the point counter and the group toggle live in the manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/LevelBuilder.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/BikeOnCheckpoint.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"
#include "gameplay/PassangerOnBike.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Vesk::BikeCheckPointsManager;
using Vesk::BikeOnCheckpoint;
using Vesk::HelicopterController;
using Vesk::HoverCarControl;
using Vesk::LevelRecord;
using Vesk::PassangerOnBike;

namespace {

// At turns seconds into frames with this, so it has to match the length of the frame that World
// steps. A 64th is exact in binary, so the division adds no rounding of its own.
constexpr float kFrame = 1.0f / 64.0f;

/// Two levels' routes built from records as the game builds them, a bike with both driving
/// components and its passenger holder, and the panels of the stop sequences.
struct Route : ::testing::Test {
  // Stays ahead of the references below: they are initialised in declaration order and create
  // their objects in this world.
  World w;
  GameObject& controls = w.Create("MobileControls");
  GameObject& fade = w.Create("ScreenFadeInAndOut");
  GameObject& bike = MakeBike();
  BikeCheckPointsManager& manager = w.Create("Manager").AddComponent<BikeCheckPointsManager>();
  std::vector<GameObject*> routes;
  int frames = 0;  // since the last arrival

  Route() {
    fade.SetActive(false);
    for (const char* name : {"AppreciationPanel", "TutorialListPanel", "Item1", "Item2", "Item3"}) {
      auto& go = w.Create(name);
      go.SetActive(false);
      // The names are compared as std::string, since == on two char pointers would compare
      // addresses and not text.
      const std::string n = name;
      (n == "AppreciationPanel" ? manager.AppreciationPanel
       : n == "TutorialListPanel" ? manager.TutorialListPanel
       : n == "Item1"             ? manager.Item1
       : n == "Item2"             ? manager.Item2
                                  : manager.Item3) = &go;
    }
    // Level 1: four points, passengers waiting on the pick-ups; level 2: a pick-up and a drop-off.
    const Vesk::RouteSceneParts parts{&controls, &fade};
    for (int level = 1; level <= 2; ++level) {
      LevelRecord record;
      record.objective = "ride";
      record.secsRequireToCompleteLevel = 60;
      record.checkPoints = {{{0, 0, 500}, 0}};
      const int points = level == 1 ? 4 : 2;
      for (int i = 0; i < points; ++i) {
        // Level and index keep the points well apart, so one arrival cannot touch two of them:
        // level 1 has x = 1000 and z = 100 to 400, and the second point of level 2 stands at
        // (2000, 0, 200).
        const Vector3 at{static_cast<float>(level) * 1000.0f, 0.0f, 100.0f * static_cast<float>(i + 1)};
        record.route.push_back({at, i % 2 == 0 ? std::vector<Vector3>{at + Vector3(5, 0, 0), at + Vector3(-5, 0, 0)}
                                               : std::vector<Vector3>{}});
      }
      GameObject* route = Vesk::BuildLevel(record, level, parts).route;
      routes.push_back(route);
      manager.Levels.emplace_back(route);
    }
    w.Step();
  }

  GameObject& MakeBike() {
    auto& go = w.Create("Bike");
    go.SetTag("Player");
    go.AddComponent<BoxCollider>();
    auto& body = go.AddComponent<Rigidbody>();
    // Gravity is on and the fixture adds no ground, so a bike that is not held falls. The tests of
    // the hold depend on that.
    body.SetUseGravity(true);
    go.AddComponent<HoverCarControl>();
    // Exactly one driving model is enabled at the start. A stop has to give back the one that was
    // in use, so tests that arrive flying swap the two first.
    go.AddComponent<HelicopterController>().SetEnabled(false);
    auto& holder = go.AddComponent<PassangerOnBike>();
    for (const char* name : {"Passangers", "Passangers2", "StopIndicationArrow"}) {
      auto& part = w.Create(name, &go.transform());
      part.SetActive(std::string(name) == "StopIndicationArrow");
    }
    holder.Passangers = Child(go, "Passangers");
    holder.Passangers2 = Child(go, "Passangers2");
    holder.StopIndicationArrow = Child(go, "StopIndicationArrow");
    go.transform().SetPosition({0, 0, -300});
    return go;
  }
  // Looks at direct children only and returns the first match, or null. Callers dereference the
  // result at once, so a renamed part crashes the test instead of failing an expectation.
  static GameObject* Child(GameObject& of, const std::string& name) {
    for (Transform* t : of.transform().children())
      if (t->gameObject().name == name) return &t->gameObject();
    return nullptr;
  }
  // Levels count from 1 but routes from 0, while the point number is zero-based as in the object's
  // name: Point(2, 1) is "RoutePoint1" under routes[1].
  GameObject& Point(int level, int i) {
    return *Child(*routes[static_cast<std::size_t>(level - 1)], "RoutePoint" + std::to_string(i));
  }
  // The level must be in the store before GameStart, which takes the route to show from there.
  void Start(int level) {
    Store::SetInt("CurrentLevel", level);
    manager.GameStart();
  }
  /// Puts `who` inside point i of the level and runs the physics step that reports it.
  void Arrive(int level, int i, GameObject& who) {
    who.transform().SetPosition(Point(level, i).transform().position() + Vector3(0, 1, 0));
    StepPhysics(w);
    // Reset after the physics step, so that time zero is the state right after the entry was
    // reported.
    frames = 0;
  }
  void Arrive(int level, int i) { Arrive(level, i, bike); }
  /// Runs frames until `t` seconds have passed since the arrival.
  void At(float t) {
    // Rounds up to whole frames: 1.87 s gives 119.68, so 120 frames or 1.875 s, and 1.93 s gives
    // 124 frames or 1.9375 s. A time already passed runs nothing, so calls after one arrival must
    // go forward. Frames stepped directly on the world are not counted here.
    const int target = static_cast<int>(std::ceil(t / kFrame));
    if (target > frames) w.Step(target - frames);
    frames = std::max(frames, target);
  }

  /// The route's visible state at point i of level 1 as tokens, so a time line reads as a table.
  std::string State(int i) {
    GameObject& point = Point(1, i);
    auto* stop = point.GetComponent<BikeOnCheckpoint>();
    std::string s;
    auto add = [&](bool on, const char* token) {
      if (on) s += std::string(s.empty() ? "" : " ") + token;
    };
    // One passenger is enough for either token, so "waiting" goes away only when the last of them
    // is hidden.
    bool waiting = false, reached = false;
    for (const auto& a : stop->PassangersAnimators) {
      waiting = waiting || a->gameObject().activeSelf();
      reached = reached || a->GetBool("TaxiBikeReached");
    }
    add(waiting, "waiting");
    add(reached, "reached");
    add(point.GetComponent<BoxCollider>()->enabled(), "armed");
    add(point.GetComponent<MeshRenderer>()->enabled(), "marker");
    add(fade.activeSelf(), "fade");
    add(controls.activeSelf(), "controls");
    add(bike.GetComponent<HoverCarControl>()->enabled(), "hover");
    add(bike.GetComponent<HelicopterController>()->enabled(), "heli");
    add(BikeCheckPointsManager::PassangerInSideBike, "inside");
    add(Child(bike, "Passangers")->activeSelf(), "group1");
    add(Child(bike, "Passangers2")->activeSelf(), "group2");
    s += " k=" + std::to_string(manager.newCheckpoint);
    // After the last stop of level 1 the counter is 4 and there is no RoutePoint4, so the lookup
    // would give null.
    if (manager.newCheckpoint < 4) add(Point(1, manager.newCheckpoint).activeSelf(), "next-lit");
    add(manager.AppreciationPanel->activeSelf(), "thanks");
    add(manager.TutorialListPanel->activeSelf(), "tutorial");
    add(manager.Item1->activeSelf(), "item1");
    add(manager.Item2->activeSelf(), "item2");
    add(manager.Item3->activeSelf(), "item3");
    // Read from the log and not from the scene: once written, the token stays in each later state
    // until the logs are cleared.
    add(w.CountLogs("Controls Enabled") > 0, "released");
    return s;
  }

  struct Row {
    float t;
    const char* state;
  };
  // Rows must be in rising order of time, because At cannot go back. The whole string is compared,
  // so an unexpected token fails a row just as a missing one does.
  void ExpectTimeLine(int point, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      At(row.t);
      EXPECT_EQ(State(point), row.state) << "at t = " << row.t;
    }
  }
};

TEST_F(Route, PickUpTimeLineInLevelOne) {
  Start(1);
  EXPECT_EQ(State(0), "waiting armed marker controls hover k=0 next-lit");
  bike.GetComponent<Rigidbody>()->SetVelocity({0, 0, 12});
  Arrive(1, 0);
  EXPECT_EQ(w.CountLogs("StopEnter"), 1);
  EXPECT_EQ(w.CountLogs("Passanger Not Inside"), 1);
  // Rows come in pairs around a change, a few frames before and after it: passengers vanish near
  // 1.9 s, are seated near 2.4 s, control returns near 3 s, the fade ends near 4 s and the release
  // is logged near 4.5 s. The tutorial runs on its own beside this, with about 2.5 s for each item
  // from the seating on, and so ends near 9.9 s.
  ExpectTimeLine(0, {
                        {0.0f, "waiting reached fade k=0 next-lit"},
                        {1.87f, "waiting reached fade k=0 next-lit"},
                        {1.93f, "reached fade k=0 next-lit"},
                        {2.37f, "reached fade k=0 next-lit"},
                        {2.43f, "reached fade inside group2 k=1 next-lit tutorial item1"},
                        {2.97f, "reached fade inside group2 k=1 next-lit tutorial item1"},
                        {3.03f, "reached fade controls hover inside group2 k=1 next-lit tutorial item1"},
                        {3.97f, "reached fade controls hover inside group2 k=1 next-lit tutorial item1"},
                        {4.03f, "reached controls hover inside group2 k=1 next-lit tutorial item1"},
                        {4.47f, "reached controls hover inside group2 k=1 next-lit tutorial item1"},
                        {4.53f, "reached controls hover inside group2 k=1 next-lit tutorial item1 released"},
                        {4.93f, "reached controls hover inside group2 k=1 next-lit tutorial item2 released"},
                        {7.43f, "reached controls hover inside group2 k=1 next-lit tutorial item3 released"},
                        {9.87f, "reached controls hover inside group2 k=1 next-lit tutorial item3 released"},
                        {9.93f, "reached controls hover inside group2 k=1 next-lit released"},
                    });
  // The "released" token only tells that the message was logged; the count shows it came once.
  EXPECT_EQ(w.CountLogs("Controls Enabled"), 1);
}

TEST_F(Route, DropOffTimeLine) {
  Start(1);
  Arrive(1, 0);
  // Past the end of the pick-up's tutorial near 9.9 s, so none of its panels can show up in the
  // drop-off's rows.
  At(10.0f);
  // The pick-up has already logged its release, which would otherwise put "released" into all rows
  // below.
  w.ClearLogs();
  Arrive(1, 1);
  EXPECT_EQ(w.CountLogs("Passanger Inside"), 1);
  ExpectTimeLine(1, {
                        {0.0f, "fade inside group2 k=1 next-lit"},
                        {1.47f, "fade inside group2 k=1 next-lit"},
                        {1.53f, "fade k=2 next-lit thanks"},
                        {2.97f, "fade k=2 next-lit thanks"},
                        {3.03f, "fade controls hover k=2 next-lit"},
                        {4.03f, "controls hover k=2 next-lit"},
                        {4.53f, "controls hover k=2 next-lit released"},
                    });
  // False on a fresh route and true after a full round, which makes the next pick-up seat the
  // other group.
  EXPECT_TRUE(manager.TooglePassangers);
}

TEST_F(Route, GroupsAlternateAndTheTutorialFollowsEveryPickUpOfLevelOneOnly) {
  struct Case {
    int level;
    int points;
    std::vector<const char*> groups;  // the group riding after each pick-up
    int tutorials;
  };
  for (const Case& c : {Case{1, 4, {"Passangers2", "Passangers"}, 2}, Case{2, 2, {"Passangers2"}, 0}}) {
    SCOPED_TRACE(c.level);
    // Both cases share one manager, and level 1 leaves its counter at 4, beyond the two points of
    // level 2.
    if (c.level == 2) {
      // A fresh route state, as a new gameplay scene gives.
      manager.newCheckpoint = 0;
      manager.TooglePassangers = false;
      BikeCheckPointsManager::PassangerInSideBike = false;
    }
    Start(c.level);
    int shown = 0;
    for (int i = 0; i < c.points; ++i) {
      Arrive(c.level, i);
      // Late enough for both kinds of stop, as a pick-up seats its group near 2.4 s and a drop-off
      // empties the bike near 1.5 s, and early enough to find the tutorial still open.
      At(2.5f);
      if (i % 2 == 0) {
        // Only even points are pick-ups, so halving the index gives the group: point 0 takes entry
        // 0 and point 2 takes entry 1.
        GameObject* riding = Child(bike, c.groups[static_cast<std::size_t>(i / 2)]);
        EXPECT_TRUE(riding->activeSelf()) << "pick-up " << i;
        EXPECT_EQ(Child(bike, riding->name == "Passangers" ? "Passangers2" : "Passangers")->activeSelf(), false);
      } else {
        EXPECT_FALSE(Child(bike, "Passangers")->activeSelf());
        EXPECT_FALSE(Child(bike, "Passangers2")->activeSelf());
      }
      if (manager.TutorialListPanel->activeSelf()) ++shown;
      At(10.0f);
      EXPECT_EQ(manager.newCheckpoint, i + 1);
    }
    EXPECT_EQ(shown, c.tutorials);
  }
}

TEST_F(Route, AFlyingArrivalHoldsTheFlightModelAndTheBikeStill) {
  Start(1);
  auto* hover = bike.GetComponent<HoverCarControl>();
  auto* heli = bike.GetComponent<HelicopterController>();
  auto* body = bike.GetComponent<Rigidbody>();
  hover->SetEnabled(false);
  heli->SetEnabled(true);
  body->SetVelocity({0, -6, 15});
  Arrive(1, 0);
  const Vector3 heldAt = bike.transform().position();
  // Just short of the release near 3 s, so the bike has been held almost as long as a stop holds
  // it.
  At(2.9f);
  EXPECT_FALSE(heli->enabled());
  EXPECT_FALSE(hover->enabled());
  // Held: it neither slides on nor falls with its flight model off.
  EXPECT_LT((bike.transform().position() - heldAt).magnitude(), 0.05f);
  EXPECT_EQ(body->velocity(), Vector3::Zero());
  // Kept at zero, not only zeroed once: a knock during the hold (traffic, a wall) is taken back.
  body->SetVelocity({8, 0, 8});
  StepPhysics(w, 3);
  EXPECT_EQ(body->velocity(), Vector3::Zero());
  // Leaves room for one physics step of the knock: 8 m/s on two axes for 0.02 s is about 0.23 m,
  // while two steps would be about 0.45 m and fail.
  EXPECT_LT((bike.transform().position() - heldAt).magnitude(), 0.3f);
  At(3.1f);
  // The stop gives back the model the bike arrived with, not the hover model by default.
  EXPECT_TRUE(heli->enabled());
  EXPECT_FALSE(hover->enabled());
  EXPECT_TRUE(body->useGravity());
  EXPECT_FALSE(bike.GetComponent<PassangerOnBike>()->IsHeld());
}

TEST_F(Route, TheModeSwitchIsIgnoredWhileTheBikeIsHeld) {
  auto& switcher = w.Create("Switcher").AddComponent<Vesk::ControlSwitcher>();
  manager.GameplayBikes = {&bike};
  auto* hover = bike.GetComponent<HoverCarControl>();
  auto* heli = bike.GetComponent<HelicopterController>();
  // The button and the key, each on its own: both in one hold would flip twice and hide a fault.
  const std::function<void()> ways[] = {[&] { switcher.SwitchControl(); }, [&] { w.input().Press(KeyCode::K); }};
  Start(1);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "button" : "key K");
    w.ClearLogs();
    // Rounds use points 0 and 2, both pick-ups, with the drop-offs 1 and 3 at the end of each
    // round.
    Arrive(1, 2 * way);
    At(1.0f);
    ways[way]();
    // Some frames have to run before the check, since a key press is only seen when a frame reads
    // the input.
    At(1.2f);
    EXPECT_TRUE(switcher.isHoverBikeController);
    EXPECT_FALSE(heli->enabled());
    At(3.1f);
    // Only the current mode's controller comes back: never both driving models at once.
    EXPECT_TRUE(hover->enabled());
    EXPECT_FALSE(heli->enabled());
    // Switching once the hold is over takes effect, and the same stop does not hold the bike again.
    switcher.SwitchControl();
    // Beyond the release message near 4.5 s, so a late step of the same stop that put the old mode
    // back would be caught.
    At(6.0f);
    EXPECT_TRUE(heli->enabled());
    EXPECT_FALSE(hover->enabled());
    EXPECT_FALSE(bike.GetComponent<PassangerOnBike>()->IsHeld());
    EXPECT_EQ(w.CountLogs("Controls Enabled"), 1);
    // Back to the hover model, which the next round expects to find at its start.
    switcher.SwitchControl();
    At(10.0f);
    Arrive(1, 2 * way + 1);  // the drop-off, so that the next round starts on a pick-up
    At(10.0f);
  }
}

TEST_F(Route, PauseFreezesEveryWaitOfAStop) {
  Start(1);
  Arrive(1, 0);
  At(1.0f);
  const std::string before = State(0);
  Time::SetTimeScale(0.0f);
  // Steps the world directly, so these 20 seconds are not added to the fixture's frame count and
  // the later At calls still mean time within the stop.
  w.StepSeconds(20.0f);
  EXPECT_EQ(State(0), before);
  Time::SetTimeScale(1.0f);
  // The rest of the stop runs as if the pause had not been.
  At(2.37f);
  // The two checks lie at 2.375 s and 2.4375 s, around the seating near 2.4 s. A wait that had run
  // on during the pause would already have set the flag at the first.
  EXPECT_FALSE(BikeCheckPointsManager::PassangerInSideBike);
  At(2.43f);
  EXPECT_TRUE(BikeCheckPointsManager::PassangerInSideBike);
}

TEST_F(Route, OnlyAColliderTaggedPlayerStartsAStopAndAUsedPointStaysQuiet) {
  Start(1);
  auto& crate = w.Create("Crate");
  crate.AddComponent<BoxCollider>();
  crate.AddComponent<Rigidbody>().SetUseGravity(false);
  // A body tagged "Player" whose collider sits on an untagged child: the collider's own object is
  // what counts.
  auto& van = w.Create("Van");
  van.SetTag("Player");
  van.AddComponent<Rigidbody>().SetUseGravity(false);
  w.Create("Part", &van.transform()).AddComponent<BoxCollider>();
  for (GameObject* who : {&crate, &van}) {
    Arrive(1, 0, *who);
    // Gives a wrongly started stop time to show itself before the object is taken away again.
    At(3.0f);
    who->transform().SetPosition({0, 0, -900});
    StepPhysics(w);
  }
  EXPECT_EQ(w.CountLogs("StopEnter"), 0);
  EXPECT_EQ(State(0), "waiting armed marker controls hover k=0 next-lit");

  // Every collider of a vehicle is tagged "Player": two of them entering together make one stop.
  auto& wing = w.Create("Wing", &bike.transform());
  wing.SetTag("Player");
  wing.AddComponent<BoxCollider>();
  Arrive(1, 0);
  EXPECT_EQ(w.CountLogs("StopEnter"), 1);
  At(10.0f);
  EXPECT_EQ(manager.newCheckpoint, 1);
  EXPECT_EQ(w.CountLogs("Passanger Not Inside"), 1);
  // The bike has to leave the trigger first; otherwise the next arrival would be a stay and not a
  // new entry, and would prove nothing about a used point.
  bike.transform().SetPosition({0, 0, -900});
  StepPhysics(w);
  Arrive(1, 0);
  At(10.0f);
  bike.transform().SetPosition({0, 0, -900});
  StepPhysics(w);
  Arrive(1, 0);
  At(5.0f);
  EXPECT_EQ(w.CountLogs("StopEnter"), 1);
  EXPECT_EQ(manager.newCheckpoint, 1);
}

TEST_F(Route, ArrowTurnsOnlyAfterGameStartAndKeepsItsLastDirection) {
  Transform& arrow = Child(bike, "StopIndicationArrow")->transform();
  bike.transform().SetPosition({1000, 0, 0});
  const Quaternion before = arrow.rotation();
  w.Step(3);
  EXPECT_LT(Quaternion::Angle(arrow.rotation(), before), 0.01f);
  Start(1);
  w.Step();
  // Level 1's first point stands at (1000, 0, 100) from a bike at (1000, 0, 0): straight ahead.
  EXPECT_GT(Vector3::Dot(arrow.forward(), (Point(1, 0).transform().position() - arrow.position()).normalized()),
            0.999f);
  for (int i = 0; i < 4; ++i) {
    Arrive(1, i);
    At(10.0f);
  }
  EXPECT_EQ(manager.newCheckpoint, 4);
  const Quaternion last = arrow.rotation();
  // Far off to another side, so an arrow that still followed a point would turn visibly.
  bike.transform().SetPosition({-500, 30, -500});
  w.Step(3);
  EXPECT_LT(Quaternion::Angle(arrow.rotation(), last), 0.01f);
}

TEST_F(Route, GameStartShowsOnlyTheCurrentRouteAndClampsTheLevel) {
  Start(2);
  EXPECT_FALSE(routes[0]->activeSelf());
  EXPECT_TRUE(routes[1]->activeSelf());
  EXPECT_EQ(manager.PickAndDropPoints.size(), 2u);
  EXPECT_EQ(w.CountLogs("LEVEL CHILD COUNT : 2"), 1);
  // Checked before the second GameStart, because log counts add up over calls.
  EXPECT_EQ(w.CountLogs("Inside Loop"), 2);
  // A level past the routes there are: the last route, not an index out of range.
  Store::SetInt("CurrentLevel", 9);
  manager.GameStart();
  EXPECT_TRUE(routes[1]->activeSelf());
  EXPECT_EQ(w.CountLogs("no route for level 9"), 1);
}

TEST_F(Route, AStopCutShortLetsTheBikeGo) {
  Start(1);
  Arrive(1, 0);
  At(1.0f);
  ASSERT_TRUE(bike.GetComponent<PassangerOnBike>()->IsHeld());
  Object::Destroy(Point(1, 0));
  // Well before the normal release near 3 s, so only the end of the stop itself can have freed the
  // bike.
  At(1.2f);
  EXPECT_FALSE(bike.GetComponent<PassangerOnBike>()->IsHeld());
  EXPECT_TRUE(bike.GetComponent<HoverCarControl>()->enabled());
  EXPECT_TRUE(bike.GetComponent<Rigidbody>()->useGravity());
}

TEST_F(Route, ABikeGoneInTheMiddleOfAStopLeavesItsSequencesNothingToTouch) {
  Start(1);
  Arrive(1, 0);
  At(0.5f);
  // Before the seating near 2.4 s, so the later steps run without a bike. The fixture's reference
  // is dead from here on: only logs, manager and the static flag may be read, not State.
  Object::Destroy(bike);
  // Past the last wait of a pick-up, the tutorial's end near 9.9 s, so each remaining step has had
  // its turn.
  At(12.0f);
  EXPECT_EQ(w.CountLogs("Controls Enabled"), 1);
  EXPECT_EQ(manager.newCheckpoint, 1);
  EXPECT_TRUE(BikeCheckPointsManager::PassangerInSideBike);
}

TEST_F(Route, RestartSceneTakesTheLevelFlowsWayOut) {
  int restarts = 0;
  manager.RestartLevel = [&] { ++restarts; };
  // Paused first, so that a restart which set the time scale itself would be noticed.
  Time::SetTimeScale(0.0f);
  manager.RestartScene();
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(Time::TimeScale(), 0.0f);  // the flow's way out sets it, not this one
}

}  // namespace
