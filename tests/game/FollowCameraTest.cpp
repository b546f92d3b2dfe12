// The follow camera in the real test-drive scene, ridden through the keys: every frame of a
// climb, a dive, a fall and rides past buildings the bike is in view, nothing stands between the
// camera and the bike, and the view never rolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/GameNames.h"
#include "game/camera/FollowCamera.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

constexpr int kStepsPerSecond = 50;

struct Stretch {
  float seconds;
  std::vector<KeyCode> held;
  bool pressK = false;  // K at the start of the stretch
};

struct Shot {
  const char* name;
  Vector3 at;
  float heading;
  std::vector<Stretch> stretches;
  float shortestBoom = 0.0f;  // metres the camera keeps at least
};

struct Figures {
  int frames = 0;
  int outOfView = 0;
  int blocked = 0;
  float maxRoll = 0.0f;  // degrees
  float minBoom = 1e9f;
  float maxElevation = 0.0f;  // degrees
  float highest = 0.0f;
  float fastestDown = 0.0f;
  float fastestUp = 0.0f;
  std::string firstFault;
};

bool PartOf(const Collider& c, const Transform& root) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t == &root) return true;
  return false;
}

struct CameraScene {
  World w;
  Transform* bike = nullptr;
  Rigidbody* body = nullptr;
  Camera* camera = nullptr;
  Vesk::FollowCamera* follow = nullptr;

  CameraScene() {
    Vesk::RegisterTestDriveScene();
    w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
    auto* hover = FindObjectOfType<Vesk::HoverCarControl>();
    bike = &hover->transform();
    body = hover->gameObject().GetComponent<Rigidbody>();
    follow = FindObjectOfType<Vesk::FollowCamera>();
    camera = follow->gameObject().GetComponent<Camera>();
  }

  void Place(Vector3 at, float heading) {
    bike->SetPositionAndRotation(at, Quaternion::Euler(0.0f, heading, 0.0f));
    Physics::SyncTransforms();
    follow->SnapToTarget();
    StepPhysics(w, kStepsPerSecond);
  }

  // The hull's middle, and both its ends unless walls left less than the camera's shortest boom,
  // must be on screen with a clear line to the middle; the camera itself is never inside anything.
  void Check(Figures& f) {
    ++f.frames;
    const Transform& cam = camera->transform();
    const Vector3 middle = bike->position() + bike->up() * 0.3f;
    const bool pulledIn = follow->boomLength() < follow->minDistance;
    bool inView = true;
    for (Vector3 p : {middle, middle + bike->forward() * 1.1f, middle - bike->forward() * 1.1f}) {
      const Vector3 v = camera->WorldToViewportPoint(p);
      inView = inView && v.z > camera->nearClipPlane && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
      if (pulledIn) break;
    }
    const Vector3 toBike = middle - cam.position();
    auto hit = Physics::Raycast(cam.position(), toBike, toBike.magnitude());
    bool clear = !hit || (hit->collider && PartOf(*hit->collider, *bike));
    for (Collider* c : Physics::OverlapSphere(cam.position(), camera->nearClipPlane, -1, QueryTriggerInteraction::Ignore))
      clear = clear && PartOf(*c, *bike);
    if ((!inView || !clear) && f.firstFault.empty()) {
      char line[200];
      std::snprintf(line, sizeof line, "frame %d: bike at (%.1f, %.1f, %.1f), camera at (%.1f, %.1f, %.1f): %s",
                    f.frames, bike->position().x, bike->position().y, bike->position().z, cam.position().x,
                    cam.position().y, cam.position().z, !inView ? "bike out of view" : "camera blocked");
      f.firstFault = line;
    }
    f.outOfView += !inView;
    f.blocked += !clear;
    f.maxRoll = std::max(f.maxRoll, std::abs(std::asin(std::clamp(cam.right().y, -1.0f, 1.0f))) * Mathf::kRad2Deg);
    f.minBoom = std::min(f.minBoom, follow->boomLength());
    f.maxElevation = std::max(f.maxElevation, follow->boomElevation());
    f.highest = std::max(f.highest, bike->position().y);
    f.fastestDown = std::max(f.fastestDown, -body->velocity().y);
    f.fastestUp = std::max(f.fastestUp, body->velocity().y);
  }

  Figures Ride(const Shot& s) {
    Place(s.at, s.heading);
    Figures f;
    for (const Stretch& st : s.stretches) {
      if (st.pressK) w.input().Press(KeyCode::K);
      for (KeyCode k : st.held) w.input().Hold(k);
      for (int i = 0; i < static_cast<int>(st.seconds * kStepsPerSecond); ++i) {
        StepPhysics(w);
        Check(f);
      }
      for (KeyCode k : st.held) w.input().Release(k);
    }
    return f;
  }
};

using K = KeyCode;

TEST(FollowCamera, KeepsTheBikeInViewAndInSightThroughClimbsDivesFallsAndPastWalls) {
  const Shot table[] = {
      {"full throttle down the road between the buildings", {0.0f, 1.4f, 20.0f}, 0.0f, {{7.0f, {K::W}}}},
      {"full lock turns beside a building", {-9.0f, 1.4f, 76.0f}, 0.0f, {{6.0f, {K::W, K::A}}, {4.0f, {K::W, K::D}}}},
      // The boom would pass into the building behind the bike: it swings up over the bike.
      {"backed up against a building", {0.0f, 1.4f, 182.0f}, 0.0f, {{2.0f, {}}, {1.5f, {K::S}}, {2.0f, {K::W}}}, 3.0f},
      {"fast climb", {0.0f, 1.4f, -40.0f}, 0.0f, {{2.5f, {K::Space}, true}, {5.0f, {}}}},
      {"climb, then dive nose down", {0.0f, 1.4f, -60.0f}, 0.0f,
       {{1.0f, {K::Space}, true}, {4.0f, {K::W}}, {2.0f, {K::C}}, {4.0f, {K::W, K::C}}}},
      {"climb, then fall back in hover mode", {0.0f, 1.4f, -60.0f}, 0.0f,
       {{1.0f, {K::Space}, true}, {5.0f, {K::W}}, {8.0f, {}, true}}},
      {"off the edge of the world", {180.0f, 1.4f, 0.0f}, 90.0f, {{4.0f, {K::W}}}},
  };
  for (const Shot& s : table) {
    SCOPED_TRACE(s.name);
    CameraScene c;  // each shot from a fresh scene: flights bank engine force
    Figures f = c.Ride(s);
    std::printf("[camera] %-50s %4d frames, highest %5.1f m, up %4.1f m/s, down %4.1f m/s, shortest boom %.2f m, "
                "boom raised to %.0f deg, max roll %.4f deg\n",
                s.name, f.frames, f.highest, f.fastestUp, f.fastestDown, f.minBoom, f.maxElevation, f.maxRoll);
    EXPECT_GE(f.minBoom, s.shortestBoom);
    EXPECT_EQ(f.outOfView, 0) << f.firstFault;
    EXPECT_EQ(f.blocked, 0) << f.firstFault;
    EXPECT_LT(f.maxRoll, 0.01f);
  }
}

// Level ground: from behind and above; at speed the view leads the travel, so the bike sits lower
// on the screen than at rest.
TEST(FollowCamera, LooksFromBehindAndAboveLeadingTheTravel) {
  CameraScene c;
  c.Place({0.0f, 1.4f, -150.0f}, 30.0f);
  const Transform& cam = c.camera->transform();
  const Vector3 still = cam.position() - c.bike->position();
  EXPECT_GT(still.y, 2.0f);
  EXPECT_LT(Vector3::Dot(still, c.bike->forward()), -6.0f);
  const Vector3 atRest = c.camera->WorldToViewportPoint(c.bike->position());
  EXPECT_NEAR(atRest.x, 0.5f, 0.01f);

  c.w.input().Hold(KeyCode::W);
  StepPhysics(c.w, 4 * kStepsPerSecond);
  ASSERT_GT(c.body->velocity().magnitude(), 10.0f);
  const Vector3 moving = c.camera->WorldToViewportPoint(c.bike->position());
  std::printf("[camera] bike on screen at rest y %.3f, at %.1f m/s y %.3f\n", atRest.y, c.body->velocity().magnitude(),
              moving.y);
  EXPECT_LT(moving.y, atRest.y - 0.04f);
  EXPECT_NEAR(moving.x, 0.5f, 0.02f);
  EXPECT_LT(Vector3::Dot(cam.position() - c.bike->position(), c.bike->forward()), -6.0f) << "still behind it";
}

}  // namespace
