/*
 * Checks the flight model from key bindings down to rigid-body motion. A control panel reports the
 * held keys as a command list each physics step; the helicopter controller turns that list into
 * engine force, stick position and turning, and passes the force on to two rotors. Most tests skip
 * the panel and hand over lists directly, or set the force or stick, then run single physics steps
 * so that the change in velocity can be worked out by hand. The rotor and the panel are also
 * tested alone.
 */
#include "gameplay/HelicopterController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HeliRotorController.h"

using namespace engine;
using skyfare::test::MakeFreeBody;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Vesk::ControlPanel;
using Vesk::HelicopterController;
using Vesk::HeliRotorController;
using Vesk::PressedKeyCode;
using K = Vesk::PressedKeyCode;

namespace {

// Length of one physics step in seconds, and also how far one command list moves the stick.
constexpr float kStep = 0.02f;

// The body comes from MakeFreeBody, without gravity or drag, so whatever motion appears comes from
// the controller. Each member uses those above it, so the order of declaration matters.
struct Heli : ::testing::Test {
  World w;
  GameObject& bike = w.Create("Bike");
  Rigidbody& body = MakeFreeBody(bike, 100.0f);
  HeliRotorController& mainRotor = w.Create("Main", &bike.transform()).AddComponent<HeliRotorController>();
  HeliRotorController& subRotor = w.Create("Sub", &bike.transform()).AddComponent<HeliRotorController>();
  HelicopterController& heli = bike.AddComponent<HelicopterController>();

  Heli() {
    heli.HelicopterModel = &body;
    heli.MainRotorController = &mainRotor;
    heli.SubRotorController = &subRotor;
  }
  // Hands over one command list without a panel or a physics step, so each call counts as exactly
  // one round of commands.
  void Press(std::initializer_list<PressedKeyCode> keys) {
    std::vector<PressedKeyCode> list(keys);
    heli.OnKeyPressed(list);
  }
};

TEST_F(Heli, HeldSpeedUpThroughThePanelRaisesForceAndRotors) {
  auto& panel = bike.AddComponent<ControlPanel>();
  heli.ControlPanel = &panel;
  w.input().Hold(KeyCode::Space);
  StepPhysics(w, 10);
  // Ten steps at 1.4 each make 14. The main rotor turns at 80 times the force and the sub rotor at
  // 40 times, giving 1120 and 560.
  EXPECT_NEAR(heli.EngineForce(), 14.0f, 1e-4f);
  EXPECT_NEAR(mainRotor.RotarSpeed(), 1120.0f, 1e-2f);
  EXPECT_NEAR(subRotor.RotarSpeed(), 560.0f, 1e-2f);
}

TEST_F(Heli, EngineForceIsUnboundedButRotorsCapAt3000) {
  // 37.5 x 80 is exactly the cap of 3000, while the sub rotor at 37.5 x 40 is still at half of it.
  // At 90 both products, 7200 and 3600, are cut to 3000.
  heli.SetEngineForce(37.5f);
  EXPECT_FLOAT_EQ(mainRotor.RotarSpeed(), 3000.0f);
  EXPECT_FLOAT_EQ(subRotor.RotarSpeed(), 1500.0f);
  heli.SetEngineForce(90.0f);
  EXPECT_FLOAT_EQ(heli.EngineForce(), 90.0f);
  EXPECT_FLOAT_EQ(mainRotor.RotarSpeed(), 3000.0f);
  EXPECT_FLOAT_EQ(subRotor.RotarSpeed(), 3000.0f);
  heli.SetEngineForce(-2.0f);  // only SpeedDown floors the force itself
  EXPECT_FLOAT_EQ(heli.EngineForce(), -2.0f);
  EXPECT_FLOAT_EQ(mainRotor.RotarSpeed(), 0.0f);
}

TEST_F(Heli, SpeedDownStopsAtZero) {
  heli.SetEngineForce(3.0f);
  Press({K::SpeedDownPressed});
  EXPECT_FLOAT_EQ(heli.EngineForce(), 0.0f);
  EXPECT_FLOAT_EQ(mainRotor.RotarSpeed(), 0.0f);
  heli.SetEngineForce(10.0f);
  Press({K::SpeedDownPressed});
  // One command takes 5.99 off the 10; the same drop from 3 would pass zero, so the force stops
  // there.
  EXPECT_NEAR(heli.EngineForce(), 4.01f, 1e-5f);
}

TEST_F(Heli, StickMovesOneStepPerCommandList) {
  struct Row {
    std::vector<PressedKeyCode> keys;
    bool onGround;
    Vector2 from, to;
  };
  const Row rows[] = {
      {{K::ForwardPressed, K::BackPressed}, false, {0.0f, 0.0f}, {0.0f, -kStep}},  // back wins over forward
      {{K::LeftPressed, K::RightPressed}, false, {0.0f, 0.0f}, {kStep, 0.0f}},     // right wins over left
      {{K::ForwardPressed}, false, {0.3f, 1.0f}, {0.28f, 1.0f}},  // clamped at full; x returns
      {{K::RightPressed}, false, {0.3f, -0.5f}, {0.3f, -0.48f}},  // x clamped at 0.3
      {{}, false, {0.0f, 0.01f}, {0.0f, -0.01f}},                 // return-to-centre overshoots 0
      {{}, false, {0.0f, -0.01f}, {0.0f, 0.01f}},                 // ...and back: it never settles
      // On the ground the stick keys do nothing; the stick still returns.
      {{K::ForwardPressed, K::RightPressed}, true, {0.1f, 0.5f}, {0.08f, 0.48f}},
  };
  for (const Row& r : rows) {
    heli.IsOnGround = r.onGround;
    // The stick is set afresh for each row, so no row depends on the one before.
    heli.hMove = r.from;
    heli.OnKeyPressed(r.keys);
    EXPECT_NEAR(heli.hMove.x, r.to.x, 1e-6f);
    EXPECT_NEAR(heli.hMove.y, r.to.y, 1e-6f);
  }
}

TEST_F(Heli, OnTheGroundOnlyTheEngineForceCommandsAct) {
  heli.IsOnGround = true;
  Press({K::SpeedUpPressed, K::ForwardPressed, K::LeftPressed, K::TurnLeftPressed});
  StepPhysics(w);
  EXPECT_FLOAT_EQ(heli.EngineForce(), 1.4f);
  // A stick at exactly 0 has nothing to return from, so it stays put even though a command list
  // was handled.
  EXPECT_EQ(heli.hMove, Vector2());
  EXPECT_EQ(body.angularVelocity(), Vector3());

  heli.IsOnGround = false;
  Press({K::TurnLeftPressed});
  // The turn becomes spin only in the physics step: 1.3 x 100 / (100 / 6) is 7.8, and over 0.02 s
  // that leaves -0.156.
  StepPhysics(w);
  // -(1.3 - 0) x 100 against an inertia of 100 / 6, about the body's own up.
  EXPECT_NEAR(body.angularVelocity().y, -1.3f * 100.0f / (100.0f / 6.0f) * kStep, 1e-3f);
}

TEST_F(Heli, SwitchedOffItTakesNoCommandsAtAll) {
  heli.SetEnabled(false);
  heli.IsOnGround = false;  // a hovering bike: nothing touches the ground
  // Setting the force directly still works while the controller is off and still reaches the
  // rotor: 2 x 80 = 160.
  heli.SetEngineForce(2.0f);
  heli.hMove = {0.1f, 0.5f};
  for (int i = 0; i < 20; ++i)
    Press({K::SpeedUpPressed, K::SpeedDownPressed, K::ForwardPressed, K::RightPressed, K::TurnLeftPressed,
           K::TurnRightPressed});
  // The lists above hold both turn keys, which could cancel out; a lone left turn would show as
  // spin.
  Press({K::TurnLeftPressed});
  StepPhysics(w);
  EXPECT_FLOAT_EQ(heli.EngineForce(), 2.0f);
  EXPECT_FLOAT_EQ(mainRotor.RotarSpeed(), 160.0f);
  EXPECT_EQ(heli.hMove, Vector2(0.1f, 0.5f));  // not even the return to centre
  EXPECT_EQ(body.angularVelocity(), Vector3());

  heli.SetEnabled(true);
  Press({K::SpeedUpPressed});
  // 2 + 1.4: the presses made while it was off were dropped, not saved up.
  EXPECT_FLOAT_EQ(heli.EngineForce(), 3.4f);
}

// The share of lift is 1 - height / 100, held between 0 and 1: half at 50, none at 140, and no
// more than full at -20.
TEST_F(Heli, LiftFallsLinearlyToZeroAtEffectiveHeight) {
  struct Row {
    float height;
    float fraction;
  };
  const Row rows[] = {{-20.0f, 1.0f}, {0.0f, 1.0f}, {50.0f, 0.5f}, {100.0f, 0.0f}, {140.0f, 0.0f}};
  heli.SetEngineForce(10.0f);
  for (const Row& r : rows) {
    bike.transform().SetPositionAndRotation({0.0f, r.height, 0.0f}, Quaternion::Identity());
    // Cleared for each row so that the velocity read below is the gain of one step. At height 50
    // that is 10 x 0.5 x 0.02 = 0.1, whatever the mass.
    body.SetVelocity({});
    StepPhysics(w);
    EXPECT_NEAR(body.velocity().y, 10.0f * r.fraction * kStep, 1e-4f) << "at " << r.height;
  }
}

TEST_F(Heli, ForwardStickPushesAlongTheNoseBackStickOnlyTilts) {
  bike.transform().SetPosition({0.0f, 200.0f, 0.0f});  // above EffectiveHeight: no lift
  // No command list is sent in this test, so nothing pulls the stick back to centre and it stays
  // at full deflection.
  heli.hMove = {0.0f, -1.0f};
  StepPhysics(w);
  EXPECT_NEAR(body.velocity().magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(heli.hTilt.y, -20.0f * kStep, 1e-4f);  // pitch heads for -ForwardTiltForce
  // Euler angles are read back as 0 to 360, so a pitch of -0.4 degrees appears as 359.6.
  EXPECT_NEAR(bike.transform().localEulerAngles().x, 360.0f - 20.0f * kStep, 1e-3f);

  heli.hMove = {0.0f, 1.0f};
  body.SetVelocity({});
  StepPhysics(w);
  Vector3 v = body.velocity();
  EXPECT_NEAR(Vector3::Dot(v, bike.transform().forward()), 10.0f * kStep, 1e-3f);
}

TEST_F(Heli, AnyEndingContactClearsTheGroundFlag) {
  w.Create("Ground").AddComponent<PlaneCollider>();
  body.SetUseGravity(true);
  // The unit cube rests with its centre at 0.5, so it falls 0.1 and has settled well within the 20
  // steps.
  bike.transform().SetPosition({0.0f, 0.6f, 0.0f});
  heli.IsOnGround = false;
  StepPhysics(w, 20);
  EXPECT_TRUE(heli.IsOnGround);

  // A post pressed against the bike's side, then taken away: the ground contact goes on.
  body.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                      RigidbodyConstraints::FreezeRotation);
  auto& post = w.Create("Post");
  // At 0.97 the two unit cubes overlap by 0.03, enough for a contact; the constraints set above
  // keep the bike from being pushed away.
  post.transform().SetPosition({0.97f, 0.5f, 0.0f});
  post.AddComponent<BoxCollider>();
  StepPhysics(w, 2);
  EXPECT_TRUE(heli.IsOnGround);
  post.transform().SetPosition({10.0f, 0.5f, 0.0f});
  StepPhysics(w, 2);
  // Contacts aren't counted: the end of the one with the post clears the flag, and the ground
  // contact that merely continues doesn't set it again.
  EXPECT_FALSE(heli.IsOnGround);
}

TEST(HeliRotor, SpinsAboutItsAxisKeepingTheOtherAngles) {
  struct Row {
    HeliRotorController::Axis axis;
    Vector3 expected;
  };
  const Row rows[] = {
      {HeliRotorController::Axis::X, {90.0f, 30.0f, 20.0f}},
      {HeliRotorController::Axis::Y, {10.0f, 90.0f, 20.0f}},
      {HeliRotorController::Axis::Z, {10.0f, 30.0f, 90.0f}},
  };
  for (const Row& r : rows) {
    World w;
    auto& go = w.Create("Rotor");
    go.transform().SetLocalEulerAngles({10.0f, 30.0f, 20.0f});
    auto& rotor = go.AddComponent<HeliRotorController>();
    rotor.RotateAxis = r.axis;
    rotor.SetRotarSpeed(360.0f);
    w.Step(16);  // a quarter second
    // 360 degrees a second for 16 frames of 1/64 s. The angle replaces the starting one on its
    // axis and isn't added to it: with X chosen, 10 becomes 90, not 100.
    EXPECT_NEAR(rotor.rotateDegree, 90.0f, 1e-3f);
    EXPECT_LT(Quaternion::Angle(go.transform().localRotation(), Quaternion::Euler(r.expected)), 0.05f);
  }
}

TEST(HeliRotor, SpeedIsClampedAndTheAngleWraps) {
  World w;
  auto& rotor = w.Create("Rotor").AddComponent<HeliRotorController>();
  rotor.SetRotarSpeed(-5.0f);
  EXPECT_FLOAT_EQ(rotor.RotarSpeed(), 0.0f);
  rotor.SetRotarSpeed(5000.0f);
  EXPECT_FLOAT_EQ(rotor.RotarSpeed(), 3000.0f);
  w.Step(64);  // 3000 degrees: eight turns and 120 degrees
  EXPECT_GE(rotor.rotateDegree, 0.0f);
  EXPECT_NEAR(rotor.rotateDegree, 120.0f, 0.05f);
}

TEST(ControlPanelTest, ReportsHeldBindingsInCommandOrderEveryStep) {
  World w;
  auto& go = w.Create("Panel");
  go.SetActive(false);
  auto& panel = go.AddComponent<ControlPanel>();
  panel.SpeedUp = KeyCode::B;  // scene value, set before the panel is created
  // The key table is filled from the bindings when the panel wakes, so a binding has to be changed
  // before this line to count.
  go.SetActive(true);
  EXPECT_EQ(panel.keyCodes[0], KeyCode::B);
  EXPECT_EQ(panel.keyCodes[7], KeyCode::E);

  std::vector<std::vector<PressedKeyCode>> reports;
  // A span only refers to the caller's list, so each report is copied to keep it beyond the call.
  panel.KeyPressed.Add(
      [&](std::span<const PressedKeyCode> keys) { reports.emplace_back(keys.begin(), keys.end()); });
  // Pressed in a different order from the one expected below: the report follows the order of the
  // commands, not of the presses.
  w.input().Hold(KeyCode::E);
  w.input().Hold(KeyCode::W);
  w.input().Hold(KeyCode::B);
  w.input().Hold(KeyCode::Space);  // no longer bound
  StepPhysics(w);
  w.input().ReleaseAll();
  StepPhysics(w);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0],
            (std::vector<PressedKeyCode>{K::SpeedUpPressed, K::ForwardPressed, K::TurnRightPressed}));
  // A step with no keys held still sends a list. The helicopter controller relies on such empty
  // lists to bring its stick back.
  EXPECT_TRUE(reports[1].empty());
}

}  // namespace
