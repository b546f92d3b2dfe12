#include "gameplay/LevelController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/GameplayFixture.h"
#include "support/Recorder.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Vesk::LevelController;
using Vesk::LevelData;

namespace {

constexpr int kFps = 64;

/// Two levels far apart on a plane, one vehicle tagged "Player", a checkpoint trigger and a
/// level controller wired as the level flow wires it.
struct Level : ::testing::Test {
  // Outlives the world: its objects note their last hooks into it as the world goes.
  std::vector<std::string> journal;
  World w;
  GameObject& vehicle = MakeVehicle();
  GameObject& trigger = MakeTrigger();
  Text& objective = w.Create("Objective").AddComponent<Text>();
  Text& timerText = w.Create("TimerText").AddComponent<Text>();
  LevelController controller;
  int completed = 0;
  int failed = 0;

  Level() {
    controller.levelDiscriptionText = &objective;
    controller.TimerText = &timerText;
    controller.CheckPoint = trigger.GetComponent<BoxCollider>();
    controller.storeSelector = Vesk::StoreSelector({&vehicle});
    controller.Levels.push_back(MakeLevel("first", 90, {0, 0, 100}, {{0, 0, 110}}));
    controller.Levels.push_back(MakeLevel("second", 30, {0, 0, 200}, {{0, 0, 210}, {20, 0, 210}, {40, 0, 210}}));
  }

  GameObject& MakeVehicle() {
    auto& go = w.Create("Bike");
    go.SetTag("Player");
    go.transform().SetPositionAndRotation({5, 1, 5}, Quaternion::Euler(0, 37, 0));
    go.AddComponent<BoxCollider>();
    auto& body = go.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({3, 0, 0});
    go.SetActive(false);
    return go;
  }
  GameObject& MakeTrigger() {
    auto& go = w.Create("CheckPoint");
    go.transform().SetPosition({0, -50, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({4, 4, 4});
    return go;
  }
  LevelData MakeLevel(const std::string& name, int seconds, Vector3 start, std::vector<Vector3> checkpoints) {
    LevelData data;
    data.objective = "objective " + name;
    data.secsRequireToCompleteLevel = seconds;
    auto& root = w.Create("Level " + name);
    root.AddComponent<skyfare::test::Recorder>(&journal, name);
    data.levelObject = &root;
    auto& startGo = w.Create("Start", &root.transform());
    startGo.transform().SetPosition(start);
    data.startPoint = &startGo.transform();
    float yaw = 0;
    for (Vector3 at : checkpoints) {
      auto& cp = w.Create("Checkpoint", &root.transform());
      cp.transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw += 30, 0));
      data.checkPoints.emplace_back(&cp.transform());
    }
    return data;
  }

  void Start(int level) {
    controller.StartLevel(level, [this] { ++completed; }, [this] { ++failed; });
  }
  /// Drives the vehicle into the trigger where it stands and runs one physics step.
  void EnterTrigger(GameObject& who) {
    who.transform().SetPosition(trigger.transform().position());
    StepPhysics(w);
    who.transform().SetPosition({0, 500, 0});
    StepPhysics(w);
  }
  std::string TimerText() {
    controller.DoUpdate();
    return timerText.text;
  }
};

TEST_F(Level, StartShowsOnlyTheLevelPlacesTheVehicleAndArmsTheFirstCheckpoint) {
  journal.clear();
  Start(2);
  // Every level object is switched off first, the current one included, then the current one on.
  EXPECT_EQ(journal, (std::vector<std::string>{"first:OnDisable", "second:OnDisable", "second:OnEnable"}));
  EXPECT_FALSE(controller.Levels[0].levelObject->activeSelf());
  EXPECT_EQ(objective.text, "objective second");
  EXPECT_EQ(controller.LastCheckPoint, 3);
  EXPECT_EQ(controller.player.get(), &vehicle.transform());
  EXPECT_TRUE(vehicle.activeSelf());
  // Position from the start point, rotation kept, and the body starts there at rest.
  EXPECT_EQ(vehicle.transform().position(), Vector3(0, 0, 200));
  EXPECT_TRUE(Quaternion::Angle(vehicle.transform().rotation(), Quaternion::Euler(0, 37, 0)) < 0.01f);
  EXPECT_EQ(vehicle.GetComponent<Rigidbody>()->velocity(), Vector3::Zero());
  auto hit = Physics::Raycast({0, 10, 200}, Vector3::Down(), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, vehicle.GetComponent<BoxCollider>());
  // The trigger stands on the first checkpoint, with its rotation.
  const Transform& first = *controller.Levels[1].checkPoints[0];
  EXPECT_EQ(trigger.transform().position(), first.position());
  EXPECT_TRUE(Quaternion::Angle(trigger.transform().rotation(), first.rotation()) < 0.01f);
  // Built, not started: a 30 s level reads 00 : 29 and stays there.
  EXPECT_EQ(TimerText(), "00 : 29");
  w.StepSeconds(3);
  EXPECT_EQ(TimerText(), "00 : 29");
}

TEST_F(Level, AVehicleAlreadyDrivingStartsAtRestOnTheStartPoint) {
  // A scene that leaves the vehicle active and moving: it must not slide on from the start point.
  vehicle.SetActive(true);
  auto* body = vehicle.GetComponent<Rigidbody>();
  body->SetVelocity({3, 0, 0});
  body->SetAngularVelocity({0, 2, 0});
  StepPhysics(w);
  const Quaternion heading = vehicle.transform().rotation();
  Start(2);
  StepPhysics(w, 5);
  EXPECT_EQ(body->velocity(), Vector3::Zero());
  EXPECT_EQ(body->angularVelocity(), Vector3::Zero());
  EXPECT_LT((vehicle.transform().position() - Vector3(0, 0, 200)).magnitude(), 1e-3f);
  EXPECT_LT(Quaternion::Angle(vehicle.transform().rotation(), heading), 0.01f);
}

TEST_F(Level, OneCheckpointLevelCompletesOnFirstEntry) {
  Start(1);
  controller.Timer->Start(true);
  EnterTrigger(vehicle);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(trigger.GetComponent<BoxCollider>()->enabled());
  // The countdown is stopped: its text freezes and it never fails the level.
  const std::string frozen = TimerText();
  w.StepSeconds(100);
  EXPECT_EQ(TimerText(), frozen);
  EXPECT_EQ(failed, 0);
  EnterTrigger(vehicle);
  EXPECT_EQ(completed, 1);
}

TEST_F(Level, OnlyARigidBodyTaggedPlayerAdvancesTheWalk) {
  Start(2);
  auto& untagged = w.Create("Crate");
  untagged.AddComponent<BoxCollider>();
  untagged.AddComponent<Rigidbody>().SetUseGravity(false);
  auto& bodiless = w.Create("PlayerPart");  // tagged, but static: no rigid body
  bodiless.SetTag("Player");
  bodiless.AddComponent<BoxCollider>();
  for (GameObject* who : {&untagged, &bodiless}) {
    EnterTrigger(*who);
    EXPECT_EQ(controller.currentCheckPoint, 0) << who->name;
    EXPECT_TRUE(trigger.GetComponent<BoxCollider>()->enabled()) << who->name;
  }
  const auto& points = controller.Levels[1].checkPoints;
  for (int k = 1; k < 3; ++k) {
    EnterTrigger(vehicle);
    EXPECT_EQ(controller.currentCheckPoint, k);
    EXPECT_EQ(trigger.transform().position(), points[static_cast<std::size_t>(k)]->position());
    EXPECT_TRUE(trigger.GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(completed, 0);
  }
  EnterTrigger(vehicle);
  EXPECT_EQ(completed, 1);
}

TEST_F(Level, ABodyWithSeveralCollidersAdvancesOncePerStep) {
  // Three checkpoints at one place: without the guard one visit would walk all of them.
  controller.Levels[1] = MakeLevel("stacked", 30, {0, 0, 300}, {{0, 0, 310}, {0, 0, 310}, {0, 0, 310}});
  for (float x : {-0.6f, 0.6f}) {
    auto& part = w.Create("Part", &vehicle.transform());
    part.transform().SetLocalPosition({x, 0, 0});
    part.SetTag("Player");
    part.AddComponent<BoxCollider>();
  }
  Start(2);
  vehicle.transform().SetPosition(trigger.transform().position());
  StepPhysics(w);
  EXPECT_EQ(controller.currentCheckPoint, 1);
}

TEST_F(Level, CompletesAfterTheCountdownExpiredAndShowsMinusOne) {
  Start(2);
  controller.Timer->Start(true);
  w.Step(31 * kFps);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(TimerText(), "00 : -01");
  for (int k = 0; k < 3; ++k) EnterTrigger(vehicle);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(TimerText(), "00 : -01");
}

TEST_F(Level, CountdownStopsWithPauseAndWithTheController) {
  Start(2);
  controller.Timer->Start(true);
  w.Step(10 * kFps);
  EXPECT_EQ(TimerText(), "00 : 19");
  Time::SetTimeScale(0.0f);
  w.StepSeconds(60);
  EXPECT_EQ(TimerText(), "00 : 19");
  Time::SetTimeScale(1.0f);
  // The count runs on the persistent runner; the controller going must end it.
  auto gone = std::make_unique<LevelController>();
  gone->Levels.push_back(MakeLevel("short", 2, {0, 0, 0}, {{0, 0, 10}}));
  int goneFailed = 0;
  gone->StartLevel(1, [] {}, [&] { ++goneFailed; });
  gone->Timer->Start(true);
  gone.reset();
  w.StepSeconds(5);
  EXPECT_EQ(goneFailed, 0);
}

TEST_F(Level, ASavedVehicleOutOfRangeIsClampedOnceAndBothVehicleListsAgree) {
  // A damaged save: the level places the last vehicle, and the mode switch's list picks the same.
  GameObject& other = MakeVehicle();
  controller.storeSelector = Vesk::StoreSelector({&vehicle, &other});
  auto& manager = w.Create("Route").AddComponent<Vesk::BikeCheckPointsManager>();
  manager.GameplayBikes = {&vehicle, &other};
  Store::SetInt("SelectedPlayer", 9);
  Start(1);
  EXPECT_EQ(controller.player.get(), &other.transform());
  EXPECT_FALSE(vehicle.activeSelf());
  EXPECT_EQ(manager.SelectedBike(), &other);
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 1);
  EXPECT_EQ(w.CountLogs("warning: Saved \"SelectedPlayer\""), 1);
}

TEST_F(Level, BadLevelNumbersAndEmptyLevelsDoNotCrash) {
  Start(7);  // past the two levels: the last one, with a warning
  EXPECT_EQ(objective.text, "objective second");
  EXPECT_EQ(w.CountLogs("level 7 is outside 1..2"), 1);

  LevelController empty;
  empty.CheckPoint = trigger.GetComponent<BoxCollider>();
  empty.Levels.push_back(MakeLevel("bare", 30, {0, 0, 0}, {}));
  empty.StartLevel(1, [] {}, [] {});
  EXPECT_EQ(w.CountLogs("has no checkpoints"), 1);
  EXPECT_FALSE(trigger.GetComponent<BoxCollider>()->enabled());

  LevelController none;
  none.StartLevel(1, [] {}, [] {});
  EXPECT_EQ(w.CountLogs("no levels to start"), 1);
}

}  // namespace
