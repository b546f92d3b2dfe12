// The bike as a player rides it: the real test-drive scene, keys and stick through the input
// system, over the time a player spends. Each row prints its measured tilt figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/GameNames.h"
#include "game/scenes/TestDriveScene.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

// Durations in this file are given in seconds and multiplied by this to get the count passed to
// StepPhysics, so 2 s becomes 100 steps.
constexpr int kStepsPerSecond = 50;
// Simulated time that one sample stands for, 0.02 s.
constexpr float kStep = 1.0f / kStepsPerSecond;
// The tuned bike's origin floats 1.35 m up on flat ground.
constexpr float kHoverLow = 1.2f;
// The landing and settling checks accept a height between kHoverLow and this, a band around the
// 1.35 m rest height.
constexpr float kHoverHigh = 1.6f;

// One stretch of input: throttle and steering, -1..1.
struct Input {
  float seconds;
  float throttle;
  float steer;
};

// Running peaks since the last reset. Whoever starts a measurement assigns `{}` first, otherwise
// the peaks of the earlier stretch stay in.
struct Figures {
  float maxTilt = 0.0f;
  float longestTiltedSpell = 0.0f;  // seconds in a row above 2 degrees
  // The spell still in progress; it falls to zero at the first sample of 2 degrees or less, while
  // longestTiltedSpell keeps the peak.
  float spell = 0.0f;
};

// A freshly loaded test-drive scene with helpers to place, steer and measure its bike. The
// pointers refer to components of the scene inside `w`, so they are good only as long as this
// object lives.
struct RideScene {
  World w;
  Vesk::HoverCarControl* hover = nullptr;
  Vesk::HelicopterController* heli = nullptr;
  Vesk::ControlSwitcher* switcher = nullptr;
  Rigidbody* body = nullptr;
  Figures fig;

  // The scene has to be registered before it can be loaded by name. The flight model and the body
  // are taken from the object that carries the hover control, so all three belong to the same
  // bike.
  RideScene() {
    Vesk::RegisterTestDriveScene();
    w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
    hover = FindObjectOfType<Vesk::HoverCarControl>();
    switcher = FindObjectOfType<Vesk::ControlSwitcher>();
    heli = hover->gameObject().GetComponent<Vesk::HelicopterController>();
    body = hover->gameObject().GetComponent<Rigidbody>();
  }
  Transform& Bike() const { return hover->transform(); }
  // Angle between the bike's up and the world's up, whatever the heading: up().y is its cosine, so
  // 0.5 reads as 60 degrees. Rounding can push the cosine just past 1, where acos gives NaN, hence
  // the clamp.
  float Tilt() const { return std::acos(std::clamp(Bike().up().y, -1.0f, 1.0f)) * Mathf::kRad2Deg; }
  // Metres above y = 0 of the hull's lowest corner.
  float LowestHullCorner() const {
    // Taken from the default settings, so the result fits the bike only while the scene builds it
    // with that body size.
    const Vector3 hull = Vesk::BikeSettings{}.bodySize;
    float lowest = 1e9f;
    // The bits of `i` pick a corner: 1 the x side, 2 bottom or top, 4 the z side. The box starts
    // at the origin's height, so i = 5 is the bottom corner at +x, +z. All eight are tried because
    // a tipped bike can have a different one lowest.
    for (int i = 0; i < 8; ++i)
      lowest = std::min(lowest, Bike().TransformPoint({(i & 1 ? 0.5f : -0.5f) * hull.x, i & 2 ? hull.y : 0.0f,
                                                       (i & 4 ? 0.5f : -0.5f) * hull.z}).y);
    return lowest;
  }
  // Degrees about the vertical: 0 faces +z, 90 faces +x. The value wraps at 180, so compare two
  // headings through Mathf::DeltaAngle.
  float Heading() const { return std::atan2(Bike().forward().x, Bike().forward().z) * Mathf::kRad2Deg; }

  // The moved pose has to be synced to physics before stepping. Velocity is not touched, so what
  // is left of an earlier ride fades during the settling second; the figures are cleared after it
  // so that settling does not count.
  void Place(Vector3 at, float heading) {
    Bike().SetPositionAndRotation(at, Quaternion::Euler(0.0f, heading, 0.0f));
    Physics::SyncTransforms();
    StepPhysics(w, kStepsPerSecond);  // settle on the hover cushion
    fig = {};
  }

  // Call once per physics step, as each call adds one step of time to the spell. Three samples at
  // 2.5 degrees make 0.06 s; one at 1.9 then restarts the spell.
  void Sample() {
    float tilt = Tilt();
    fig.maxTilt = std::max(fig.maxTilt, tilt);
    fig.spell = tilt > 2.0f ? fig.spell + kStep : 0.0f;
    fig.longestTiltedSpell = std::max(fig.longestTiltedSpell, fig.spell);
  }

  // Full deflections go through the keys (W, S, A, D); part deflections through the stick axes.
  void SetInput(float throttle, float steer) {
    // Releases as well as holds, so each SetInput call describes the whole input and no key of the
    // previous stretch stays down.
    auto key = [this](KeyCode k, bool held) { held ? w.input().Hold(k) : w.input().Release(k); };
    key(KeyCode::W, throttle >= 1.0f);
    key(KeyCode::S, throttle <= -1.0f);
    key(KeyCode::D, steer >= 1.0f);
    key(KeyCode::A, steer <= -1.0f);
    // At full deflection the axis is zeroed and the key alone drives; a throttle of 0.25 lets go
    // of W and S and sets the axis to 0.25.
    w.input().SetAxis("Vertical", std::abs(throttle) < 1.0f ? throttle : 0.0f);
    w.input().SetAxis("Horizontal", std::abs(steer) < 1.0f ? steer : 0.0f);
  }

  void Run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest step, so a product just below a whole
    // number does not lose one.
    for (int i = 0, n = static_cast<int>(seconds * kStepsPerSecond + 0.5f); i < n; ++i) {
      StepPhysics(w);
      Sample();
    }
  }

  void Drive(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
      SetInput(in.throttle, in.steer);
      Run(in.seconds);
    }
    // Leaves the controls free, so a Run that follows measures the bike with hands off. The
    // figures are kept for the caller.
    SetInput(0.0f, 0.0f);
  }
};

std::vector<Input> Slalom(int gates, float seconds) {
  std::vector<Input> v;
  for (int i = 0; i < gates; ++i) v.push_back({seconds, 1.0f, i % 2 ? -1.0f : 1.0f});
  return v;
}

// Each round takes 4 s, so six rounds make 24 s of input.
std::vector<Input> StopAndGo(int times) {
  std::vector<Input> v;
  for (int i = 0; i < times; ++i) {
    v.push_back({2.0f, 1.0f, 0.0f});
    v.push_back({1.0f, -1.0f, 0.0f});  // brake on the reverse thrust
    v.push_back({1.0f, 0.0f, 0.0f});
  }
  return v;
}

struct Manoeuvre {
  const char* name;
  Vector3 at;
  float heading;
  std::vector<Input> inputs;
};

TEST(Ride, EveryManoeuvreStaysBelow25DegreesAndComesBackLevel) {
  RideScene r;
  const Manoeuvre table[] = {
      {"rest", {0.0f, 1.4f, 0.0f}, 0.0f, {{10.0f, 0.0f, 0.0f}}},
      {"W for 1 s, then let go for 8 s", {0.0f, 1.4f, 0.0f}, 0.0f, {{1.0f, 1.0f, 0.0f}, {8.0f, 0.0f, 0.0f}}},
      {"quarter throttle", {0.0f, 1.4f, 0.0f}, 0.0f, {{5.0f, 0.25f, 0.0f}, {5.0f, 0.0f, 0.0f}}},
      {"full throttle over both kerb rows", {0.0f, 1.4f, 0.0f}, 0.0f, {{7.0f, 1.0f, 0.0f}}},
      {"full lock right at full throttle", {-60.0f, 1.4f, -60.0f}, 0.0f, {{10.0f, 1.0f, 1.0f}}},
      {"full lock left at full throttle", {60.0f, 1.4f, -60.0f}, 0.0f, {{10.0f, 1.0f, -1.0f}}},
      {"spin on the spot", {0.0f, 1.4f, -60.0f}, 0.0f, {{6.0f, 0.0f, 1.0f}}},
      {"slalom", {0.0f, 1.4f, -30.0f}, 0.0f, Slalom(16, 0.6f)},
      {"stop and go", {-80.0f, 1.4f, -100.0f}, 0.0f, StopAndGo(6)},
      {"across the roadside kerb", {0.0f, 1.4f, 60.0f}, 90.0f, {{4.0f, 1.0f, 0.0f}}},
      {"gentle ramp", {-20.0f, 1.4f, 15.0f}, 0.0f, {{4.0f, 1.0f, 0.0f}}},
      {"steep ramp", {20.0f, 1.4f, 15.0f}, 0.0f, {{4.0f, 1.0f, 0.0f}}},
      {"half stick ramp at an angle", {12.0f, 1.4f, 20.0f}, 20.0f, {{5.0f, 0.6f, 0.3f}}},
      {"reverse and turn", {0.0f, 1.4f, 0.0f}, 0.0f, {{4.0f, -1.0f, 0.5f}}},
      {"head first into a building", {0.0f, 1.4f, 120.0f}, 0.0f, {{6.0f, 1.0f, 0.0f}}},
  };
  // The rows share one scene and run in order; Place starts each of them from a settled bike.
  for (const Manoeuvre& m : table) {
    SCOPED_TRACE(m.name);
    r.Place(m.at, m.heading);
    r.Drive(m.inputs);
    // Read before the hands-off run, so this is the peak under input. The longest spell is read
    // after that run and therefore includes the recovery.
    float maxTilt = r.fig.maxTilt;
    r.Run(2.0f);  // hands off
    std::printf("[ride] %-36s max tilt %5.2f deg, longest spell above 2 deg %.2f s, after 2 s %.2f deg\n",
                m.name, maxTilt, r.fig.longestTiltedSpell, r.Tilt());
    EXPECT_LT(maxTilt, 25.0f);
    EXPECT_LT(r.fig.longestTiltedSpell, 2.0f);
    EXPECT_LT(r.Tilt(), 2.0f);
    EXPECT_GT(r.Bike().position().y, kHoverLow);
    EXPECT_LT(r.Bike().position().y, kHoverHigh);
  }
}

// Two minutes of random keys from the start, among the kerbs, ramps and buildings; past 150 m from
// the middle the bike heads home, so the ride stays on the ground.
TEST(Ride, TwoMinutesOfRandomKeysNeverTipsTheBike) {
  RideScene r;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    r.Place({0.0f, 1.4f, 0.0f}, 0.0f);
    // Seeded anew for each ride, so a failing seed can be run again with the same keys. The axis
    // draws only -1, 0 or 1, which SetInput turns into keys held or released, never part
    // deflections.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> axis(-1, 1);
    std::uniform_real_distribution<float> length(0.1f, 1.5f);
    // Advances by whole stretches, so the last one may run up to 1.5 s past the two minutes.
    for (float t = 0.0f; t < 120.0f;) {
      float throttle = static_cast<float>(axis(rng));
      float steer = static_cast<float>(axis(rng));
      float seconds = length(rng);
      for (int i = 0; i < static_cast<int>(seconds * kStepsPerSecond); ++i) {
        Vector3 p = r.Bike().position();
        // Points from the bike to the middle along the ground; its length is the distance from the
        // middle.
        Vector3 home = Vector3(-p.x, 0.0f, -p.z);
        if (home.magnitude() > 150.0f) {
          Vector3 f = r.Bike().forward();
          // The sign tells on which side home lies. At x = 160 facing +z, home is (-160, 0, 0) and
          // the expression gives -160, so the bike steers left. This is decided every step, and
          // the drawn keys return once it is within 150 m.
          r.SetInput(1.0f, f.z * home.x - f.x * home.z > 0.0f ? 1.0f : -1.0f);  // home is to the right
        } else {
          r.SetInput(throttle, steer);
        }
        StepPhysics(r.w);
        r.Sample();
      }
      t += seconds;
    }
    r.SetInput(0.0f, 0.0f);
    float maxTilt = r.fig.maxTilt;
    r.Run(2.0f);
    std::printf("[ride] random keys, seed %u, 120 s: max tilt %5.2f deg, after 2 s %.2f deg\n", seed, maxTilt,
                r.Tilt());
    EXPECT_LT(maxTilt, 25.0f);
    EXPECT_LT(r.Tilt(), 2.0f);
    EXPECT_GT(r.Bike().position().y, kHoverLow);
  }
}

TEST(Ride, ABikeAboveItsRaysSinksBackToItsHoverHeight) {
  RideScene r;
  // Place already runs the first second of the descent, so with the run below the bike has five
  // seconds to settle.
  r.Place({0.0f, 9.0f, -40.0f}, 0.0f);  // 9 m up: no ray reaches the ground
  r.Run(4.0f);
  EXPECT_GT(r.Bike().position().y, kHoverLow);
  EXPECT_LT(r.Bike().position().y, kHoverHigh);
  EXPECT_LT(r.Tilt(), 2.0f);
}

// One stretch of a flight. K is pressed before the held keys go down, both ahead of the first
// step, so a take-off stretch can switch mode and raise the engine force together; the held keys
// are released at its end.
struct FlightStep {
  float seconds;
  std::vector<KeyCode> held;
  bool pressK;  // K at the start of the stretch
};

struct Landing {
  const char* name;
  std::vector<FlightStep> steps;
  float minHeight;  // reached before the last K
};

// K, fly (or not), K: the bike comes down onto its hover height, upright.
TEST(Ride, FlightBackToHoverLandsUprightOnTheGroundAndFromTheAir) {
  const Landing table[] = {
      {"K on the ground, K after 0.5 s", {{0.5f, {}, true}, {5.0f, {}, true}}, 0.0f},
      {"K on the ground, K after 2 s", {{2.0f, {}, true}, {5.0f, {}, true}}, 0.0f},
      {"hover at 20 m, K", {{0.3f, {KeyCode::Space}, true}, {3.0f, {}, false}, {6.0f, {}, true}}, 15.0f},
      {"forward stick at 10 m, K", {{0.3f, {KeyCode::Space}, true}, {2.0f, {KeyCode::W}, false}, {6.0f, {}, true}}, 8.0f},
      {"forward and sideways stick, K",
       {{0.3f, {KeyCode::Space}, true}, {2.0f, {KeyCode::W, KeyCode::D}, false}, {6.0f, {}, true}},
       8.0f},
      {"climb to 80 m, K", {{1.0f, {KeyCode::Space}, true}, {5.0f, {KeyCode::W}, false}, {14.0f, {}, true}}, 60.0f},
  };
  for (const Landing& l : table) {
    SCOPED_TRACE(l.name);
    RideScene r;  // a fresh scene each: the engine force carries over from one flight to the next
    r.Place({0.0f, 1.4f, -40.0f}, 0.0f);
    float highest = 0.0f;
    float lowest = 1e9f;  // of the hull, after the last K
    for (const FlightStep& step : l.steps) {
      if (step.pressK) r.w.input().Press(KeyCode::K);
      for (KeyCode k : step.held) r.w.input().Hold(k);
      // Cleared for each stretch, so the tilt printed at the end belongs to the last one, after
      // the final K.
      r.fig = {};
      for (int i = 0; i < static_cast<int>(step.seconds * kStepsPerSecond); ++i) {
        StepPhysics(r.w);
        r.Sample();
        highest = std::max(highest, r.Bike().position().y);
        // The last stretch is recognised by its address, which works because the loop takes `step`
        // by reference; a copy would never match.
        if (&step == &l.steps.back()) lowest = std::min(lowest, r.LowestHullCorner());
      }
      for (KeyCode k : step.held) r.w.input().Release(k);
    }
    std::printf("[ride] %-36s highest %5.1f m, max tilt after the last K %5.2f deg, lowest %.2f m, landed at %.2f m, "
                "%.2f deg\n",
                l.name, highest, r.fig.maxTilt, lowest, r.Bike().position().y, r.Tilt());
    EXPECT_GE(highest, l.minHeight);
    // Rows with a minimum of 0 do not take off: in flight mode without engine force the bike sinks
    // onto the ground, so hull clearance is asked only of the rows that climb.
    if (l.minHeight > 0.0f) {
      EXPECT_GT(lowest, 0.5f) << "the cushion let the hull down to the ground";
    }
    // The switcher's flag and the two controllers have to agree: hover on, flight off.
    EXPECT_TRUE(r.switcher->isHoverBikeController);
    EXPECT_TRUE(r.hover->enabled());
    EXPECT_FALSE(r.heli->enabled());
    EXPECT_GT(r.Bike().position().y, kHoverLow);
    EXPECT_LT(r.Bike().position().y, kHoverHigh);
    EXPECT_LT(r.Tilt(), 2.0f);
    EXPECT_LT(r.body->velocity().magnitude(), 0.5f);
  }
}

// The flight model's keys wait for flight: Space banks no engine force on the ground, and the
// turn keys do not spin a hovering bike.
TEST(Ride, InGroundModeTheFlightKeysDoNothing) {
  RideScene r;
  r.Place({0.0f, 1.4f, -40.0f}, 0.0f);
  // A short flight first, to leave a non-zero engine force behind. With a force of zero, the
  // checks below could not tell a kept value from a cleared one.
  r.w.input().Press(KeyCode::K);
  r.w.input().Hold(KeyCode::Space);
  StepPhysics(r.w, 10);
  r.w.input().Release(KeyCode::Space);
  StepPhysics(r.w, kStepsPerSecond);
  r.w.input().Press(KeyCode::K);
  StepPhysics(r.w, 3 * kStepsPerSecond);
  ASSERT_TRUE(r.switcher->isHoverBikeController);
  // Switching back to ground mode keeps the force; this exact value is the reference for the rest
  // of the test.
  const float banked = r.heli->EngineForce();
  EXPECT_NEAR(banked, 14.0f, 1.5f);

  const float heading = r.Heading();
  for (KeyCode k : {KeyCode::Space, KeyCode::Q, KeyCode::E, KeyCode::C}) {
    SCOPED_TRACE(KeyCodeName(k));
    r.w.input().Hold(k);
    StepPhysics(r.w, 2 * kStepsPerSecond);
    r.w.input().Release(k);
    // One more step with the key up, so the checks see the state after its release.
    StepPhysics(r.w);
    EXPECT_FLOAT_EQ(r.heli->EngineForce(), banked);
    EXPECT_NEAR(Mathf::DeltaAngle(heading, r.Heading()), 0.0f, 0.5f);
    EXPECT_EQ(r.heli->hMove, Vector2());
  }

  // The next take-off climbs on the banked force only.
  r.w.input().Press(KeyCode::K);
  StepPhysics(r.w, 2 * kStepsPerSecond);
  EXPECT_FLOAT_EQ(r.heli->EngineForce(), banked);
  EXPECT_LT(r.body->velocity().magnitude(), 15.0f);
}

struct Mishap {
  const char* name;
  Quaternion rotation;
  Vector3 velocity;
  bool flying;
  // Follows the velocity where there is one and the nose where the bike is still: (8, 0, 0) gives
  // 90, (0, -2, -6) gives 180 and (-7, 0, 7) gives -45. The first row has no velocity and keeps
  // its nose at 30.
  float expectedHeading;
};

// R rights the bike where it is, over the ground below it, facing the way it was going.
TEST(Ride, TheResetKeyPutsTheBikeUprightWhereItIsFacingItsTravel) {
  const Mishap table[] = {
      {"upside down, nose at 30 degrees", Quaternion::Euler(0.0f, 30.0f, 180.0f), {}, false, 30.0f},
      {"on its side, sliding sideways", Quaternion::Euler(0.0f, 0.0f, 90.0f), {8.0f, 0.0f, 0.0f}, false, 90.0f},
      {"nose down, drifting backwards", Quaternion::Euler(80.0f, 0.0f, 0.0f), {0.0f, -2.0f, -6.0f}, false, 180.0f},
      {"flying 30 m up, pitched, moving on", Quaternion::Euler(15.0f, -45.0f, 10.0f), {-7.0f, 0.0f, 7.0f}, true,
       -45.0f},
  };
  for (const Mishap& m : table) {
    SCOPED_TRACE(m.name);
    RideScene r;
    r.Place({0.0f, 1.4f, -40.0f}, 0.0f);
    if (m.flying) {
      r.w.input().Press(KeyCode::K);
      // K needs a step to take effect before the bike is moved into its pose.
      StepPhysics(r.w);
      ASSERT_FALSE(r.switcher->isHoverBikeController);
    }
    const Vector3 at{5.0f, m.flying ? 30.0f : 1.0f, -30.0f};
    r.Bike().SetPositionAndRotation(at, m.rotation);
    r.body->SetVelocity(m.velocity);
    Physics::SyncTransforms();
    r.w.input().Press(KeyCode::R);
    // A single frame has to be enough for the reset, including the return from flight to ground
    // mode.
    r.w.Step();
    EXPECT_NEAR(r.Bike().position().x, at.x, 0.5f);
    EXPECT_NEAR(r.Bike().position().z, at.z, 0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(m.expectedHeading, r.Heading()), 0.0f, 1.0f);
    EXPECT_TRUE(r.switcher->isHoverBikeController);
    EXPECT_TRUE(r.hover->enabled());
    EXPECT_FALSE(r.heli->enabled());
    // Starts measuring after the reset, so the mishap's own tilt is left out and the 2 degree
    // limit applies to the righted bike.
    r.fig = {};
    r.Run(2.0f);
    EXPECT_LT(r.fig.maxTilt, 2.0f);
    EXPECT_GT(r.Bike().position().y, kHoverLow);
    EXPECT_LT(r.Bike().position().y, kHoverHigh);
    EXPECT_LT(r.body->velocity().magnitude(), 0.5f);
  }
}

struct Escape {
  const char* name;
  Vector3 at;
  float heading;
  bool flying;
  Input input;  // held until the bike is put back
};

// Off the edge of the ground, or below the world: back on the last ground ridden safely.
TEST(Ride, LeavingTheWorldPutsTheBikeBackOnSafeGround) {
  const Escape table[] = {
      {"full throttle off the edge", {185.0f, 1.4f, 0.0f}, 90.0f, false, {3.0f, 1.0f, 0.0f}},
      {"reversing off the edge at an angle", {-20.0f, 1.4f, -185.0f}, -20.0f, false, {6.0f, -1.0f, 0.2f}},
      {"flying past the edge", {175.0f, 1.4f, 175.0f}, 45.0f, true, {10.0f, 1.0f, 0.0f}},
  };
  for (const Escape& e : table) {
    SCOPED_TRACE(e.name);
    RideScene r;
    r.Place(e.at, e.heading);
    if (e.flying) {
      r.w.input().Press(KeyCode::K);
      r.w.input().Hold(KeyCode::Space);
      StepPhysics(r.w, 20);
      r.w.input().Release(KeyCode::Space);
    }
    r.SetInput(e.input.throttle, e.input.steer);
    float farthest = 0.0f;
    bool putBack = false;
    for (int i = 0; i < static_cast<int>(e.input.seconds * kStepsPerSecond) && !putBack; ++i) {
      Vector3 before = r.Bike().position();
      StepPhysics(r.w);
      // Uses the position before the step, since after the return the bike is already on safe
      // ground. The larger of |x| and |z| is taken, as the limit is checked per axis.
      farthest = std::max({farthest, std::abs(before.x), std::abs(before.z)});
      // The return shows as a jump: 3 m in one step would be 150 m/s, far beyond riding speed. It
      // also ends the loop.
      putBack = (r.Bike().position() - before).magnitude() > 3.0f;
    }
    ASSERT_TRUE(putBack);
    r.SetInput(0.0f, 0.0f);
    // Read before the bike runs on, because further riding could move the remembered spot.
    const Vector3 safe = r.hover->gameObject().GetComponent<Vesk::BikeRecovery>()->lastSafeGround();
    r.fig = {};
    r.Run(3.0f);
    const Vector3 p = r.Bike().position();
    std::printf("[ride] %-36s reached %.0f m out, back at (%.1f, %.2f, %.1f)\n", e.name, farthest, p.x, p.y, p.z);
    EXPECT_GT(farthest, 199.0f);
    // The key still held in the step it was put back pushes it on a little.
    EXPECT_NEAR(p.x, safe.x, 1.5f);
    EXPECT_NEAR(p.z, safe.z, 1.5f);
    EXPECT_LT(std::max(std::abs(safe.x), std::abs(safe.z)), 196.0f);
    EXPECT_GT(p.y, kHoverLow);
    EXPECT_LT(p.y, kHoverHigh);
    EXPECT_LT(r.fig.maxTilt, 2.0f);
    EXPECT_TRUE(r.switcher->isHoverBikeController);
  }

  RideScene r;
  r.Place({0.0f, 1.4f, -40.0f}, 0.0f);
  // A further second on the ground before the bike is moved below it; a single step must then
  // bring it back to hover height at the same z.
  StepPhysics(r.w, kStepsPerSecond);
  r.Bike().SetPosition({0.0f, -30.0f, -40.0f});  // under the ground slab
  Physics::SyncTransforms();
  StepPhysics(r.w);
  EXPECT_NEAR(r.Bike().position().y, 1.35f, 0.1f);
  EXPECT_NEAR(r.Bike().position().z, -40.0f, 0.5f);
}

TEST(Ride, EscapeReturnsToTheSceneTheTestDriveWasOpenedFrom) {
  {
    // With no earlier scene to go back to, Escape asks the application to quit. The block ends
    // this world before the second one is created.
    RideScene r;  // opened directly
    r.w.input().Press(KeyCode::Escape);
    r.w.Step(2);
    EXPECT_TRUE(Application::IsQuitRequested());
    // The request is kept by Application itself, not by the scene, so it is cleared before the
    // second half expects none.
    Application::ResetQuit();
  }
  World w;
  w.engine().AddToBuild("Menu", [] {});
  Vesk::RegisterTestDriveScene();
  // Loaded first so that the test drive has a scene to return to; its empty builder is enough, as
  // only the name of the active scene is checked.
  w.engine().LoadSceneNow("Menu");
  w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
  w.Step(2);
  w.input().Press(KeyCode::Escape);
  w.Step(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace
