// The tuned bike at the edges a city has and the test-drive ground lacks: a kerbed slab crossed at
// an angle, the edge of a raised block (a loading dock, a roof) ridden off or left half over, and a
// lamp post or a wall met nose first with the throttle held. Each row prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/GameplayFixture.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

constexpr int kStepsPerSecond = 50;

struct Edge {
  const char* name;
  float blockHeight;  // top of the block whose +x face stands at x = 0 (0: no block)
  float kerbHeight;   // top of a slab beyond z = 10 (0: none)
  Vector3 obstacle;   // size of a post or wall standing on the ground, its near face at z = 6
  Vector3 at;         // origin height is measured from the surface under it
  Quaternion rotation;
  float speed;  // m/s along the nose at the start
  float throttle;
  float throttleSeconds;
  float friction = 0.5f;  // the bike's; a contact takes the product with the other side's 0.5
};

struct EdgeRide {
  World w;
  GameObject* bike = nullptr;
  Rigidbody* body = nullptr;

  explicit EdgeRide(const Edge& e) {
    w.Create("Ground").AddComponent<PlaneCollider>();
    auto box = [this](const char* name, Vector3 centre, Vector3 size) {
      GameObject& go = w.Create(name);
      go.transform().SetPosition(centre);
      go.AddComponent<BoxCollider>().SetSize(size);
    };
    if (e.blockHeight > 0.0f) box("Block", {-20.0f, e.blockHeight / 2.0f, 0.0f}, {40.0f, e.blockHeight, 80.0f});
    if (e.kerbHeight > 0.0f) box("Slab", {0.0f, e.kerbHeight / 2.0f, 40.0f}, {100.0f, e.kerbHeight, 60.0f});
    if (e.obstacle.y > 0.0f)
      box("Obstacle", {0.0f, e.obstacle.y / 2.0f, 6.0f + e.obstacle.z / 2.0f}, e.obstacle);
    Physics::SyncTransforms();
    bike = &Vesk::BuildBike(Vesk::BikeSettings{}, e.at, e.rotation);
    body = bike->GetComponent<Rigidbody>();
    body->SetVelocity(bike->transform().forward() * e.speed);
    body->SetFriction(e.friction);
  }
  float Tilt() const {
    return std::acos(std::clamp(bike->transform().up().y, -1.0f, 1.0f)) * Mathf::kRad2Deg;
  }
};

struct Figures {
  float maxTilt = 0.0f;
  float highest = 0.0f;
  float levelFrom = -1.0f;  // seconds from the start to the spell within 2 degrees that lasts to the end
};

// Throttle for the row's seconds, then 5 s hands off.
Figures Ride(EdgeRide& r, const Edge& e) {
  Figures f;
  float spell = 0.0f;
  r.w.input().SetAxis("Vertical", e.throttle);
  const int driven = static_cast<int>(e.throttleSeconds * kStepsPerSecond);
  for (int i = 0; i < driven + 5 * kStepsPerSecond; ++i) {
    if (i == driven) r.w.input().SetAxis("Vertical", 0.0f);
    StepPhysics(r.w);
    const float tilt = r.Tilt();
    f.maxTilt = std::max(f.maxTilt, tilt);
    f.highest = std::max(f.highest, r.bike->transform().position().y);
    spell = tilt < 2.0f ? spell + 1.0f / kStepsPerSecond : 0.0f;
    f.levelFrom = spell > 0.0f ? static_cast<float>(i + 1) / kStepsPerSecond - spell : -1.0f;
  }
  const Vector3 p = r.bike->transform().position();
  std::printf("[edge] %-38s max tilt %5.1f deg, level from %5.2f s, final %.2f deg, highest %.2f m, at (%.1f, %.2f)\n",
              e.name, f.maxTilt, f.levelFrom, r.Tilt(), f.highest, p.x, p.y);
  return f;
}

const float kRest = Vesk::BikeSettings{}.RestHeight();
const Vector3 kPost{0.3f, 8.0f, 0.3f}, kWall{20.0f, 30.0f, 1.0f}, kNone;

TEST(BikeEdges, KerbsPostsAndWallsNeverTipItPast25DegreesNorLetItClimb) {
  const Edge table[] = {
      {"0.2 m kerb at 35 deg, 12 m/s", 0.0f, 0.2f, kNone, {0.0f, kRest, 0.0f}, Quaternion::Euler(0.0f, 35.0f, 0.0f),
       12.0f, 0.6f, 3.0f},
      {"0.2 m kerb at 45 deg, 16 m/s", 0.0f, 0.2f, kNone, {0.0f, kRest, 0.0f}, Quaternion::Euler(0.0f, 45.0f, 0.0f),
       16.0f, 0.8f, 3.0f},
      {"nose into a post at 2 m/s", 0.0f, 0.0f, kPost, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 2.0f, 0.3f, 5.0f},
      {"nose into a post at 4 m/s", 0.0f, 0.0f, kPost, {0.0f, kRest, 1.0f}, Quaternion::Identity(), 4.0f, 0.5f, 5.0f},
      {"nose into a post, full throttle", 0.0f, 0.0f, kPost, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 3.0f, 1.0f,
       5.0f},
      {"nose into a wall at 2 m/s", 0.0f, 0.0f, kWall, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 2.0f, 0.3f, 5.0f},
      {"nose into a wall, full throttle", 0.0f, 0.0f, kWall, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 3.0f, 1.0f,
       5.0f},
      // A slippery bike: pitched up, a push along the nose slid it up the wall.
      {"post, full throttle, friction 0.1", 0.0f, 0.0f, kPost, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 3.0f,
       1.0f, 5.0f, 0.1f},
      {"wall, full throttle, friction 0.1", 0.0f, 0.0f, kWall, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 3.0f,
       1.0f, 5.0f, 0.1f},
      {"wall, full throttle, friction 0", 0.0f, 0.0f, kWall, {0.0f, kRest, 3.0f}, Quaternion::Identity(), 3.0f, 1.0f,
       5.0f, 0.0f},
  };
  for (const Edge& e : table) {
    SCOPED_TRACE(e.name);
    EdgeRide r(e);
    const Figures f = Ride(r, e);
    const Vector3 p = r.bike->transform().position();
    EXPECT_LT(f.maxTilt, 25.0f);
    EXPECT_LT(r.Tilt(), 2.0f);
    EXPECT_NEAR(p.y, kRest + (p.z > 10.5f ? e.kerbHeight : 0.0f), 0.2f);
    if (e.obstacle.y > 0.0f) {
      EXPECT_LT(f.highest, kRest + 0.5f) << "climbed it";
    }
  }
}

// Ridden off a raised block, or left rolled 40 degrees on open ground (a high-side point then
// stands over the hull, and its ray must not take the hull for ground): down and level within 3 s
// of letting go.
TEST(BikeEdges, OffABlockOrRolledOverItComesDownLevel) {
  const Quaternion rolled40 = Quaternion::Euler(0.0f, 0.0f, 40.0f);
  const Edge table[] = {
      {"off a 1 m block at 30 deg, 12 m/s", 1.0f, 0.0f, kNone, {-8.0f, 1.0f + kRest, 0.0f},
       Quaternion::Euler(0.0f, 60.0f, 0.0f), 12.0f, 0.6f, 2.0f},
      {"off a 3 m block at 40 deg, 16 m/s", 3.0f, 0.0f, kNone, {-8.0f, 3.0f + kRest, 0.0f},
       Quaternion::Euler(0.0f, 50.0f, 0.0f), 16.0f, 0.8f, 2.0f},
      {"rolled 40 deg on open ground", 0.0f, 0.0f, kNone, {0.0f, kRest, 0.0f}, rolled40, 0.0f, 0.0f, 0.0f},
      {"rolled 40 deg, 8 m up", 0.0f, 0.0f, kNone, {0.0f, 8.0f, 0.0f}, rolled40, 0.0f, 0.0f, 0.0f},
  };
  for (const Edge& e : table) {
    SCOPED_TRACE(e.name);
    EdgeRide r(e);
    const Figures f = Ride(r, e);
    EXPECT_LT(r.Tilt(), 2.0f);
    EXPECT_GE(f.levelFrom, 0.0f);
    EXPECT_LT(f.levelFrom, e.throttleSeconds + 3.0f);
    EXPECT_NEAR(r.bike->transform().position().y, kRest, 0.2f);
    if (e.blockHeight > 0.0f) {
      EXPECT_GT(r.bike->transform().position().x, 0.5f);
    }
  }
}

// Left half over the edge of a block the rays reach past, the bike leans to the street below and
// balances there on four straight-up pushes unless its lean moves it: it slides off and levels.
TEST(BikeEdges, HalfOverABlockEdgeItSlidesOffAndLevels) {
  const Quaternion rolled40 = Quaternion::Euler(0.0f, 0.0f, 40.0f);
  const Edge table[] = {
      {"half over a 2 m block edge", 2.0f, 0.0f, kNone, {0.0f, 2.0f + kRest, 0.0f}, Quaternion::Identity(), 0.0f,
       0.0f, 0.0f},
      {"rolled 40 deg over a 2 m block edge", 2.0f, 0.0f, kNone, {0.0f, 2.0f + kRest, 0.0f}, rolled40, 0.0f, 0.0f,
       0.0f},
      {"rolled 40 deg over a 3 m block edge", 3.0f, 0.0f, kNone, {0.2f, 3.0f + kRest, 0.0f}, rolled40, 0.0f, 0.0f,
       0.0f},
      {"nose first half over a 2 m block edge", 2.0f, 0.0f, kNone, {0.0f, 2.0f + kRest, 0.0f},
       Quaternion::Euler(0.0f, 90.0f, 0.0f), 0.0f, 0.0f, 0.0f},
  };
  for (const Edge& e : table) {
    SCOPED_TRACE(e.name);
    EdgeRide r(e);
    const Figures f = Ride(r, e);
    EXPECT_GE(f.levelFrom, 0.0f);
    EXPECT_LT(f.levelFrom, 2.0f);
    EXPECT_GT(r.bike->transform().position().x, 0.5f);
    EXPECT_NEAR(r.bike->transform().position().y, kRest, 0.2f);
  }
}

}  // namespace
