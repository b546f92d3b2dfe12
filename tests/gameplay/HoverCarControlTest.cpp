#include "gameplay/HoverCarControl.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PlaneCollider.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HoverBikeRotation.h"

using namespace engine;
using skyfare::test::MakeFreeBody;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Vesk::HoverCarControl;

namespace {

constexpr float kStep = 0.02f;

struct HoverFixture : ::testing::Test {
  World w;
  GameObject& bike = w.Create("Bike");

  GameObject& AddPoint(Vector3 local) {
    auto& p = w.Create("HoverPoint", &bike.transform());
    p.transform().SetLocalPosition(local);
    return p;
  }
};

TEST_F(HoverFixture, InputGivesThrustAndTurnPastTheDeadZoneOnly) {
  auto& hover = bike.AddComponent<HoverCarControl>();
  struct Row {
    float vertical, horizontal;
    float thrust, turn;
  };
  const Row rows[] = {
      {0.1f, 0.1f, 0.0f, 0.0f},      // exactly the dead zone counts as inside it
      {-0.1f, -0.1f, 0.0f, 0.0f},    // on both sides
      {0.11f, 0.0f, 11.0f, 0.0f},    // past it, the raw value times the forward factor
      {-0.11f, 0.0f, -2.75f, 0.0f},  // backward takes the weaker factor
      {1.0f, 0.05f, 100.0f, 0.0f},   // a small turn is ignored
      {0.0f, -0.5f, 0.0f, -0.5f},    // the turn is the raw axis, not rescaled
      {-1.0f, 0.11f, -25.0f, 0.11f},
  };
  for (const Row& r : rows) {
    w.input().SetAxis("Vertical", r.vertical);
    w.input().SetAxis("Horizontal", r.horizontal);
    w.Step();
    EXPECT_FLOAT_EQ(hover.m_currThrust, r.thrust) << "vertical " << r.vertical;
    EXPECT_FLOAT_EQ(hover.CurrentTurnAngle, r.turn) << "horizontal " << r.horizontal;
  }
}

TEST_F(HoverFixture, PointForceFollowsTheRayOrThePointsOwnAxis) {
  bike.transform().SetPosition({0.0f, 5.0f, 0.0f});
  auto& hover = bike.AddComponent<HoverCarControl>();
  // A point rolled onto its side: its own up is world -x.
  GameObject& below = AddPoint({0.0f, -0.5f, 0.0f});
  below.transform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
  GameObject& level = AddPoint({1.0f, 0.0f, 0.0f});
  GameObject& above = AddPoint({0.0f, 0.5f, 0.0f});
  struct Row {
    GameObject* point;
    std::optional<float> hit;
    Vector3 force;
  };
  const Row rows[] = {
      {&below,
       0.0f,
       {0.0f, 9.0f, 0.0f}},  // on the ground: the full force, straight up whatever the point's tilt
      {&below, 1.0f, {0.0f, 4.5f, 0.0f}},           // halfway: half
      {&below, 2.0f, {0.0f, 0.0f, 0.0f}},           // at the full hover height: none
      {&below, std::nullopt, {0.0f, -9.0f, 0.0f}},  // no ground, below the origin: straight down
      {&level, std::nullopt, {0.0f, -9.0f, 0.0f}},  // level with the origin: along its own down (strict)
      {&above, std::nullopt, {0.0f, -9.0f, 0.0f}},  // above it: down too
  };
  for (const Row& r : rows) {
    Vector3 f = hover.HoverForce(r.point->transform(), r.hit);
    EXPECT_EQ(HoverCarControl::PushesThroughCentre(r.hit), !r.hit);
    EXPECT_NEAR(f.x, r.force.x, 1e-5f);
    EXPECT_NEAR(f.y, r.force.y, 1e-5f);
    EXPECT_NEAR(f.z, r.force.z, 1e-5f);
  }
}

// One hover point at the body's origin, 1.5 m above the ground, with a box whose top is 0.5 m
// under the point: the box counts unless it is on the "Characters" layer.
TEST(HoverRays, PassThroughCharacters) {
  struct Row {
    const char* layer;
    float expectedDistance;
  };
  const Row rows[] = {{"Characters", 1.5f}, {"Default", 0.5f}};
  for (const Row& r : rows) {
    World world;
    world.Create("Ground").AddComponent<PlaneCollider>();
    auto& box = world.Create("Pedestrian");
    box.SetLayer(LayerMask::NameToLayer(r.layer));
    box.transform().SetPosition({0.0f, 0.5f, 0.0f});
    box.AddComponent<BoxCollider>();
    auto& go = world.Create("Bike");
    go.transform().SetPosition({0.0f, 1.5f, 0.0f});
    auto& body = MakeFreeBody(go, 1.0f);
    auto& hover = go.AddComponent<HoverCarControl>();
    hover.HoverPointsGameObjects = {&go};
    StepPhysics(world);
    float force = hover.m_hoverForce * (1.0f - r.expectedDistance / hover.m_StabilizedHoverHeight);
    EXPECT_NEAR(body.velocity().y, force * kStep, 1e-3f) << r.layer;
  }
}

// One point at the origin of a free 1 kg body, 1.5 m over the ground: the spring gives 2.25 N;
// damping of 1 N s/m takes the point's vertical speed off it, and never makes it a pull.
TEST(HoverRays, DampingResistsTheVerticalSpeedButNeverPulls) {
  struct Row {
    float speed;  // m/s up
    float push;   // N
  };
  const Row rows[] = {{-1.0f, 3.25f}, {1.0f, 1.25f}, {10.0f, 0.0f}};
  for (const Row& r : rows) {
    World world;
    world.Create("Ground").AddComponent<PlaneCollider>();
    auto& go = world.Create("Bike");
    go.transform().SetPosition({0.0f, 1.5f, 0.0f});
    auto& body = MakeFreeBody(go, 1.0f);
    auto& hover = go.AddComponent<HoverCarControl>();
    hover.HoverPointsGameObjects = {&go};
    hover.m_hoverDamping = 1.0f;
    body.SetVelocity({0.0f, r.speed, 0.0f});
    StepPhysics(world);
    EXPECT_NEAR(body.velocity().y - r.speed, r.push * kStep, 1e-3f) << r.speed << " m/s";
  }
}

TEST_F(HoverFixture, ThrustAlongTheNoseAndTorqueAboutTheBikesOwnUp) {
  // Rolled onto its right side, nose along +z: the bike's up is world -x.
  bike.transform().SetPositionAndRotation({0.0f, 10.0f, 0.0f}, Quaternion::Euler(0.0f, 0.0f, -90.0f));
  auto& body = MakeFreeBody(bike, 2.0f);
  bike.AddComponent<HoverCarControl>();
  w.input().SetAxis("Vertical", 0.5f);
  w.input().SetAxis("Horizontal", -0.5f);
  StepPhysics(w);
  EXPECT_NEAR(body.velocity().z, 0.5f * 100.0f / 2.0f * kStep, 1e-3f);
  // Torque -5 against an inertia of 2 / 6.
  Vector3 spin = body.angularVelocity();
  Vector3 up = bike.transform().up();
  EXPECT_NEAR(Vector3::Dot(spin, up), -5.0f / (2.0f / 6.0f) * kStep, 2e-3f);
  EXPECT_NEAR(Vector3::Cross(spin, up).magnitude(), 0.0f, 2e-3f);
}

TEST_F(HoverFixture, DisabledItNeitherSamplesNorPushesButKeepsItsValues) {
  w.Create("Ground").AddComponent<PlaneCollider>();
  bike.transform().SetPosition({0.0f, 1.0f, 0.0f});
  auto& body = MakeFreeBody(bike, 1.0f);
  auto& hover = bike.AddComponent<HoverCarControl>();
  hover.HoverPointsGameObjects = {&bike};
  w.input().SetAxis("Vertical", 1.0f);
  w.input().SetAxis("Horizontal", 1.0f);
  w.Step();
  hover.SetEnabled(false);
  body.SetVelocity({});
  body.SetAngularVelocity({});
  w.input().SetAxis("Vertical", -1.0f);
  StepPhysics(w, 5);
  EXPECT_FLOAT_EQ(hover.m_currThrust, 100.0f);
  EXPECT_FLOAT_EQ(hover.CurrentTurnAngle, 1.0f);
  EXPECT_EQ(body.velocity(), Vector3());
  EXPECT_EQ(body.angularVelocity(), Vector3());
}

TEST_F(HoverFixture, NoHoverPointsStillDrives) {
  bike.transform().SetPosition({0.0f, 10.0f, 0.0f});
  auto& body = MakeFreeBody(bike, 1.0f);
  bike.AddComponent<HoverCarControl>();
  w.input().SetAxis("Vertical", 1.0f);
  StepPhysics(w);
  EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
  EXPECT_NEAR(body.velocity().z, 100.0f * kStep, 1e-3f);
}

TEST_F(HoverFixture, MaskExcludesOnlyTheCharactersLayer) {
  auto& hover = bike.AddComponent<HoverCarControl>();
  w.Step();
  int characters = LayerMask::NameToLayer("Characters");
  EXPECT_EQ(hover.m_layerMask, ~(1 << characters));
}

}  // namespace

namespace {

TEST(HoverBikeRotationTest, SpinsAboutItsOwnUpInScaledTime) {
  World w;
  auto& go = w.Create("Spinner");
  go.transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));  // its own up is world -x
  auto& spin = go.AddComponent<Vesk::HoverBikeRotation>();
  w.Step(64);  // one second at the default speed 5: -25 degrees
  Quaternion expected = Quaternion::Euler(0.0f, 0.0f, 90.0f) * Quaternion::Euler(0.0f, -25.0f, 0.0f);
  EXPECT_LT(Quaternion::Angle(go.transform().rotation(), expected), 0.05f);
  spin.speed = 10.0f;
  Time::SetTimeScale(0.0f);
  w.Step(64);
  EXPECT_LT(Quaternion::Angle(go.transform().rotation(), expected), 0.05f);
}

}  // namespace
