/*
 * Checks that one switch moves a bike between ground and flight mode as a whole: the mode flag,
 * both controllers, the on-screen controls, the glow and the body's mass and drag. The fixture
 * wires a switcher to a manager holding the bikes, and State() gathers everything into one value
 * that is compared with the two expected modes. Other tests cover which bike is chosen from the
 * saved index and what happens when the manager is gone. The last test covers how managers
 * register themselves.
 */
#include "gameplay/ControlSwitcher.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Store.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;
using skyfare::test::World;
using Vesk::BikeCheckPointsManager;
using Vesk::ControlSwitcher;
using Vesk::HelicopterController;
using Vesk::HoverCarControl;

namespace {

/// Everything the switch touches, to compare the button with the key.
struct ModeState {
  // State() and the two mode constants fill these fields by position, so a change of order here
  // must be made there too.
  bool groundMode, hoverEnabled, heliEnabled, groundShown, flyShown, glowShown;
  float mass, drag, angularDrag;
  // Floats are compared exactly, which works because a switch assigns these values and doesn't
  // compute them.
  bool operator==(const ModeState&) const = default;
};

struct Switcher : ::testing::Test {
  World w;
  GameObject& bike = MakeBike("Bike");
  BikeCheckPointsManager& manager = w.Create("Manager").AddComponent<BikeCheckPointsManager>();
  GameObject& ground = w.Create("GroundControl");
  GameObject& fly = w.Create("FlyControl");
  GameObject& glow = w.Create("SwitchGlow");
  ControlSwitcher& switcher = w.Create("Switcher").AddComponent<ControlSwitcher>();

  // Starts in ground mode: the flight controls and the glow are hidden, as they would be after a
  // switch back.
  Switcher() {
    manager.GameplayBikes = {&bike};
    switcher.groundControl = &ground;
    switcher.flyControl = &fly;
    switcher.switchGlow = &glow;
    fly.SetActive(false);
    glow.SetActive(false);
  }

  GameObject& MakeBike(const char* name) {
    auto& go = w.Create(name);
    auto& body = go.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    // Mass 5, drag 0.5 and angular drag 0.1 belong to neither mode, so a switch that failed to
    // write one of them would show up.
    body.SetMass(5.0f);  // whatever the scene started with
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.1f);
    go.AddComponent<HoverCarControl>();
    go.AddComponent<HelicopterController>().SetEnabled(false);
    return go;
  }

  // Only the controllers and the body are read from b; the flag, controls and glow are shared by
  // all the bikes.
  ModeState State(const GameObject& b) const {
    const auto* body = b.GetComponent<Rigidbody>();
    return {switcher.isHoverBikeController,
            b.GetComponent<HoverCarControl>()->enabled(),
            b.GetComponent<HelicopterController>()->enabled(),
            ground.activeSelf(),
            fly.activeSelf(),
            glow.activeSelf(),
            body->mass(),
            body->drag(),
            body->angularDrag()};
  }
  // Down for one frame, then up for one, so that the next press is a new one.
  void PressK() {
    w.input().Press(KeyCode::K);
    w.Step(2);
  }
};

const ModeState kFlight{false, false, true, false, true, true, 100.0f, 1.0f, 4.0f};
// Angular drag is 4 in both modes, so it differs only from the value the bike started with.
const ModeState kGround{true, true, false, true, false, false, 70.0f, 3.0f, 4.0f};

TEST_F(Switcher, ButtonFlipsEverythingAndTwiceReturnsToGround) {
  switcher.SwitchControl();
  EXPECT_EQ(State(bike), kFlight);
  switcher.SwitchControl();
  EXPECT_EQ(State(bike), kGround);
}

TEST_F(Switcher, KeyFlipsOncePerPressExactlyLikeTheButton) {
  w.input().Hold(KeyCode::K);
  w.Step(6);  // held for several frames: still one flip
  EXPECT_EQ(State(bike), kFlight);
  w.input().Release(KeyCode::K);
  // The frame with the key up ends the long press, so that PressK below counts as a new one.
  w.Step();
  PressK();
  EXPECT_EQ(State(bike), kGround);
  PressK();
  EXPECT_EQ(State(bike), kFlight);
}

TEST_F(Switcher, DecidesByItsFlagAndSwitchesTheSelectedBike) {
  GameObject& second = MakeBike("Second");
  manager.GameplayBikes.push_back(&second);
  // The saved number is an index into GameplayBikes, so 1 selects the second bike.
  Store::SetInt("SelectedPlayer", 1);
  switcher.isHoverBikeController = false;  // the flag says flying, whatever the controllers say
  switcher.SwitchControl();
  EXPECT_EQ(State(second), kGround);
  // The bike that wasn't selected keeps its starting mass, which neither mode would have left at
  // 5.
  EXPECT_FLOAT_EQ(bike.GetComponent<Rigidbody>()->mass(), 5.0f);
  EXPECT_FALSE(bike.GetComponent<HelicopterController>()->enabled());
}

TEST_F(Switcher, OutOfRangeSelectedPlayerSwitchesTheClampedBike) {
  GameObject& second = MakeBike("Second");
  manager.GameplayBikes = {&bike, &second};
  struct Row {
    int saved;
    GameObject* switched;
    int stored;  // what the save holds afterwards
  };
  const Row rows[] = {
      {3, &second, 1},   // past the end: the last bike, written back
      {-1, &bike, 0},    // negative: the first bike, written back
      {1, &second, 1},   // in range: untouched, no warning
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.saved);
    Store::SetInt("SelectedPlayer", row.saved);
    w.ClearLogs();
    // The mode carries over from row to row, so the expected result alternates: flight, ground,
    // flight. A bike's helicopter controller ends up enabled exactly when the switch began in
    // ground mode.
    const bool wasGround = switcher.isHoverBikeController;
    switcher.SwitchControl();
    EXPECT_EQ(row.switched->GetComponent<HelicopterController>()->enabled(), wasGround);
    EXPECT_EQ(Store::GetInt("SelectedPlayer"), row.stored);
    // A warning is due only when the saved index had to be clamped: 3 becomes 1 and -1 becomes 0,
    // while 1 stays as it is.
    EXPECT_EQ(w.CountLogs("warning: Saved \"SelectedPlayer\""), row.saved == row.stored ? 0 : 1);
  }
}

TEST_F(Switcher, WithoutTheManagerItChangesNothing) {
  ModeState before = State(bike);
  // Removed at once, so the switcher already finds no manager in the call that follows.
  Object::DestroyImmediate(manager.gameObject());
  switcher.SwitchControl();
  EXPECT_EQ(State(bike), before);
  EXPECT_EQ(w.CountLogs("no gameplay bike to switch"), 1);
}

TEST(BikeCheckPointsManagerTest, FirstLiveManagerStaysRegistered) {
  World w;
  auto& first = w.Create("First").AddComponent<BikeCheckPointsManager>();
  w.Create("Second").AddComponent<BikeCheckPointsManager>();
  EXPECT_EQ(BikeCheckPointsManager::instance.get(), &first);
  Object::Destroy(first.gameObject());
  w.Step();
  // The second manager is still alive but doesn't take over. The place stays empty until another
  // manager is created, and that one registers.
  EXPECT_FALSE(BikeCheckPointsManager::instance);
  auto& third = w.Create("Third").AddComponent<BikeCheckPointsManager>();
  EXPECT_EQ(BikeCheckPointsManager::instance.get(), &third);
}

}  // namespace
