/*
 * Runs the bike built from default settings through the physics at 50 steps a second and checks
 * its hovering, acceleration, turning, clearance over low obstacles and flight. The tests build a
 * ground plane, place the bike, and usually let it settle for a second before setting an input
 * axis and measuring over a known number of steps. The flight test builds its own world for each
 * engine force and switches control before setting that force.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PlaneCollider.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

constexpr int kStepsPerSecond = 50;

// Heading in degrees, clockwise from +z seen from above.
float Heading(const Transform& t) {
  // Passing x before z makes +z read 0 and +x read 90. The result lies between -180 and 180, so
  // two headings are compared through DeltaAngle, not by plain subtraction.
  Vector3 f = t.forward();
  return std::atan2(f.x, f.z) * Mathf::kRad2Deg;
}

// Tallies collision starts on the object it is added to, so a test can demand that there were
// none.
struct ContactCounter : Component {
  int enters = 0;
  void OnCollisionEnter(const Collision& /*collision*/) override { ++enters; }
};

// The bike and body pointers stay null until Place runs, and Height and Upright dereference the
// bike, so each test calls Place first. The world is declared before the ground because the ground
// is created from it.
struct TunedBike : ::testing::Test {
  World w;
  GameObject& ground = w.Create("Ground");
  Vesk::BikeSettings settings;
  GameObject* bike = nullptr;
  Rigidbody* body = nullptr;

  TunedBike() { ground.AddComponent<PlaneCollider>(); }
  void Place(Vector3 at) {
    bike = &Vesk::BuildBike(settings, at);
    body = bike->GetComponent<Rigidbody>();
  }
  float Height() const { return bike->transform().position().y; }
  // The y of the unit up vector is the cosine of the tilt, so 0.95 allows a lean of about 18
  // degrees.
  bool Upright() const { return bike->transform().up().y > 0.95f; }
};

TEST_F(TunedBike, DroppedFromThreeMetresSettlesAtHoverHeightWithinThreeSeconds) {
  Place({0.0f, 3.0f, 0.0f});
  StepPhysics(w, 3 * kStepsPerSecond);
  float settled = Height();
  EXPECT_GE(settled, 1.2f);
  EXPECT_LE(settled, 1.6f);
  // One height in range could be caught in mid-bounce, so the lowest and highest over the next two
  // seconds must also lie within 5 cm.
  float lo = settled, hi = settled;
  for (int i = 0; i < 2 * kStepsPerSecond; ++i) {
    StepPhysics(w);
    lo = std::min(lo, Height());
    hi = std::max(hi, Height());
  }
  EXPECT_LT(hi - lo, 0.05f) << "still bouncing after 3 s";
  EXPECT_TRUE(Upright());
}

TEST_F(TunedBike, FullThrottleForFiveSecondsReachesTwentyMetresASecond) {
  Place({0.0f, 1.4f, 0.0f});
  StepPhysics(w, kStepsPerSecond);
  w.input().SetAxis("Vertical", 1.0f);
  float startZ = bike->transform().position().z;
  float at15 = -1.0f;
  float fourSecondsZ = 0.0f;
  for (int i = 1; i <= 5 * kStepsPerSecond; ++i) {
    StepPhysics(w);
    // Keeps the time of the first step at 15 m/s or more. The -1 means not reached yet, so a bike
    // that stays slower fails the check that the time is positive. With the time constant of 1/3
    // s, 15 of 20 m/s comes after about 0.46 s.
    if (at15 < 0.0f && body->velocity().z >= 15.0f) at15 = static_cast<float>(i) / kStepsPerSecond;
    // Step 200 of 250 marks the four-second point, from which the distance of the last second is
    // taken.
    if (i == 4 * kStepsPerSecond) fourSecondsZ = bike->transform().position().z;
  }
  float distance = bike->transform().position().z - startZ;
  float lastSecond = bike->transform().position().z - fourSecondsZ;
  // About 20 m/s flat out with a time constant of 1/3 s: 20 x (5 - 1/3) = 93 m.
  EXPECT_NEAR(distance, 95.0f, 4.0f);
  EXPECT_NEAR(lastSecond, 20.0f, 1.0f);
  EXPECT_NEAR(body->velocity().z, 20.0f, 1.0f);
  EXPECT_GT(at15, 0.0f);
  EXPECT_LT(at15, 1.0f);  // drag 3 brings the top speed within a second
  EXPECT_NEAR(bike->transform().position().x, 0.0f, 0.5f);
  EXPECT_TRUE(Upright());
  EXPECT_GE(Height(), 1.2f);
  EXPECT_LE(Height(), 1.7f);
}

TEST_F(TunedBike, FullRightTurnsClockwiseAtAboutNinetyDegreesASecond) {
  Place({0.0f, 1.4f, 0.0f});
  StepPhysics(w, kStepsPerSecond);
  w.input().SetAxis("Horizontal", 1.0f);
  StepPhysics(w, kStepsPerSecond);  // the turn rate builds up
  float before = Heading(bike->transform());
  EXPECT_GT(before, 30.0f);  // clockwise seen from above
  StepPhysics(w, kStepsPerSecond / 2);
  // DeltaAngle gives the short way round, so a heading that passes from 180 to -180 still yields a
  // small turn. The turn lasts half a second, so 45 degrees doubles to 90 a second.
  float turned = Mathf::DeltaAngle(before, Heading(bike->transform()));
  EXPECT_NEAR(turned * 2.0f, 90.0f, 10.0f);
  EXPECT_TRUE(Upright());
}

TEST_F(TunedBike, FloatsOverKerbsWithoutTouchingThem) {
  for (float z : {10.0f, 20.0f}) {
    auto& kerb = w.Create("Kerb");
    // Raised by half its 0.3 height scale, a unit box stands on the ground with its top at 0.3.
    kerb.transform().SetPosition({0.0f, 0.15f, z});
    kerb.transform().SetLocalScale({12.0f, 0.3f, 0.4f});
    kerb.AddComponent<BoxCollider>();
  }
  Place({0.0f, 1.4f, 0.0f});
  // Added before the first step, so contacts during settling count too.
  auto& contacts = bike->AddComponent<ContactCounter>();
  StepPhysics(w, kStepsPerSecond);
  w.input().SetAxis("Vertical", 0.5f);
  float lowest = Height();
  while (bike->transform().position().z < 30.0f) {
    StepPhysics(w);
    lowest = std::min(lowest, Height());
    // An assertion that leaves the test at once, since a toppled bike might never reach z 30 and
    // end the loop.
    ASSERT_TRUE(Upright());
  }
  EXPECT_EQ(contacts.enters, 0);
  EXPECT_GT(lowest, 1.2f);
}

TEST(TunedBikeFlight, EngineForceTwelveClimbsAndNineEightHolds) {
  Vesk::BikeSettings settings;
  struct Row {
    float engineForce;
    float minRise, maxRise;
  };
  const Row rows[] = {{12.0f, 2.5f, 30.0f}, {9.8f, -1.0f, 1.0f}};
  for (const Row& r : rows) {
    World world;
    world.Create("Ground").AddComponent<PlaneCollider>();
    GameObject& b = Vesk::BuildBike(settings, {0.0f, 1.4f, 0.0f});
    auto& manager = world.Create("Manager").AddComponent<Vesk::BikeCheckPointsManager>();
    manager.GameplayBikes = {&b};
    auto& switcher = world.Create("Switcher").AddComponent<Vesk::ControlSwitcher>();
    StepPhysics(world, kStepsPerSecond);
    switcher.SwitchControl();
    auto& heli = *b.GetComponent<Vesk::HelicopterController>();
    heli.SetEngineForce(r.engineForce);
    // Read after the settling second and the switch, so the rise leaves out the bike's first drop
    // or bounce.
    float start = b.transform().position().y;
    StepPhysics(world, 3 * kStepsPerSecond);
    float rise = b.transform().position().y - start;
    EXPECT_GT(rise, r.minRise) << "engine force " << r.engineForce;
    EXPECT_LT(rise, r.maxRise) << "engine force " << r.engineForce;
    EXPECT_GT(b.transform().up().y, 0.95f);
  }
}

}  // namespace
