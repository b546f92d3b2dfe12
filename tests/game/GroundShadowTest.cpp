/*
 * Places the test-drive scene's bike in fixed poses and checks the shadow drawn for it on the
 * ground. The fixture loads the scene, finds the bike and the shadow's renderer, and each pose is
 * followed by one world step before anything is read. One test covers position, width and heading
 * across tilts, the other how the shadow changes with height until it is switched off.
 */
#include "game/vehicles/GroundShadow.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameNames.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/HoverCarControl.h"
#include "support/World.h"

using namespace engine;
using skyfare::test::World;

namespace {

/// The bike of the test-drive scene held still (kinematic) in poses a ride can leave it in.
struct GroundShadowInTestDrive : ::testing::Test {
  World w;
  GameObject* bike = nullptr;
  MeshRenderer* shadow = nullptr;

  // The scene must be registered before it is loaded, and the load is immediate, so both objects
  // can be looked up without a step. The bike is made kinematic so that gravity and hover forces
  // cannot move it out of a pose during the step.
  GroundShadowInTestDrive() {
    Vesk::RegisterTestDriveScene();
    w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
    bike = &FindObjectOfType<Vesk::HoverCarControl>()->gameObject();
    shadow = FindObjectOfType<Vesk::GroundShadow>()->GetComponent<MeshRenderer>();
    bike->GetComponent<Rigidbody>()->SetIsKinematic(true);
  }
  // The transform is set directly, so physics is synced before the step; otherwise a ground query
  // could still meet the bike's colliders in their old place.
  void Pose(Vector3 at, Quaternion rotation) {
    bike->transform().SetPositionAndRotation(at, rotation);
    Physics::SyncTransforms();
    w.Step();
  }
  Vector3 At() const { return shadow->transform().position(); }
  // Turns the local scale into a size: a scale of 0.1 reads as 1.
  Vector3 Size() const { return shadow->transform().localScale() * 10.0f; }
};

TEST_F(GroundShadowInTestDrive, LiesSoftOnTheGroundUnderTheBikeInAnyPose) {
  EXPECT_EQ(shadow->surface, MeshRenderer::Surface::SoftShadow);
  struct Row {
    const char* pose;
    Vector3 at;
    Quaternion rotation;
  };
  const Row rows[] = {
      {"level", {3.0f, 1.3f, 10.0f}, Quaternion::Identity()},
      {"tilted 40 degrees", {3.0f, 1.0f, 10.0f}, Quaternion::Euler(0.0f, 30.0f, 40.0f)},
      // Its origin on the ground and its body above: a ray from above the origin meets the
      // bike's own collider first.
      {"upside down on the road", {3.0f, 0.6f, 10.0f}, Quaternion::Euler(0.0f, 0.0f, 180.0f)},
      {"nose down", {3.0f, 1.5f, 10.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pose);
    Pose(r.at, r.rotation);
    ASSERT_TRUE(shadow->enabled());
    // Accepts heights from 0.01 to 0.05, just above the ground and well below the lowest bike
    // origin in the table, 0.6.
    EXPECT_NEAR(At().y, 0.03f, 0.02f) << "on the ground, not on the bike";
    EXPECT_NEAR(At().x, r.at.x, 0.01f);
    EXPECT_NEAR(At().z, r.at.z, 0.01f);
    EXPECT_GT(shadow->color.a, 0.3f);
    EXPECT_LT(shadow->color.a, 1.0f) << "translucent";
    EXPECT_GT(Size().x, 0.4f) << "a bike on its side or nose still throws some shadow";
  }
  Pose({3.0f, 1.3f, 10.0f}, Quaternion::Identity());
  // The level pose gives the width to compare with. A flat width rolled by 70 degrees covers about
  // 0.34 of itself from above, which is under the half allowed.
  const Vector3 level = Size();
  Pose({3.0f, 1.3f, 10.0f}, Quaternion::Euler(0.0f, 0.0f, 70.0f));
  EXPECT_LT(Size().x, level.x * 0.5f) << "narrower as the bike rolls";
  Pose({3.0f, 1.3f, 10.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
  EXPECT_NEAR(shadow->transform().forward().x, 1.0f, 0.01f) << "turned with the heading";
}

TEST_F(GroundShadowInTestDrive, PalesSoftensAndGrowsWithHeightAndGoesOutOfReach) {
  Pose({0.0f, 1.3f, 10.0f}, Quaternion::Identity());
  // Values near the ground, kept as the baseline because the next pose overwrites them on the same
  // renderer.
  const float alpha = shadow->color.a, soft = shadow->variant, size = Size().z;
  Pose({0.0f, 30.0f, 10.0f}, Quaternion::Identity());
  ASSERT_TRUE(shadow->enabled());
  // With a baseline alpha of 0.5, for example, the shadow at height 30 must be paler than 0.3.
  EXPECT_LT(shadow->color.a, alpha * 0.6f);
  EXPECT_GT(shadow->variant, soft);
  EXPECT_GT(Size().z, size);
  Pose({0.0f, 80.0f, 10.0f}, Quaternion::Identity());
  // Out of reach the renderer itself is disabled; the limit lies somewhere between heights 30 and
  // 80.
  EXPECT_FALSE(shadow->enabled());
  Pose({0.0f, 1.3f, 10.0f}, Quaternion::Identity());
  EXPECT_TRUE(shadow->enabled()) << "back in reach";
}

}  // namespace
