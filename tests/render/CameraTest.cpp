/*
 * Checks the camera's conversions between world points, screen points and rays, and the choice of
 * the main camera. Screen points are in pixels from the bottom-left corner, with the distance
 * along the camera's forward axis as z. Expected values come from the 1280 x 720 headless screen,
 * or from converting a point forth and back. The screen size is shared by the whole process, so a
 * test that changes it has to restore it.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "support/World.h"

namespace {

using namespace engine;

// Compares each component by itself, so a failure tells which axis is off; the label tells which
// check it was.
void ExpectNear(Vector3 a, Vector3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  Camera& Make(const char* name, Vector3 position, Vector3 euler) {
    auto& go = world.Create(name);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Camera>();
  }
  skyfare::test::World world;
};

TEST_F(CameraTest, HeadlessScreenIsTheReferenceSize) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTrips) {
  struct Case {
    bool ortho;
    Vector3 position, euler, point;
  };
  const Case cases[] = {
      {false, {0, 0, 0}, {0, 0, 0}, {1, 2, 10}},         // straight ahead
      {false, {3, 5, -8}, {20, -35, 0}, {-2, 1, 4}},     // pitched and turned
      {false, {0, 10, 0}, {89, 0, 0}, {0.5f, 0, 0.2f}},  // looking almost straight down
      {true, {0, 0, -10}, {0, 0, 0}, {4, -3, 2}},
      {true, {2, 3, 4}, {10, 45, 5}, {1, 1, 9}},  // rolled too
  };
  // Each point is projected and then unprojected with the z it came back with. That z is what
  // makes the way back unique, since a pixel alone names a whole line of points.
  for (const auto& c : cases) {
    Camera& cam = Make("Cam", c.position, c.euler);
    cam.orthographic = c.ortho;
    Vector3 s = cam.WorldToScreenPoint(c.point);
    ExpectNear(cam.ScreenToWorldPoint(s), c.point, 1e-3f, c.ortho ? "ortho" : "perspective");
    // z is the distance along the camera's forward axis.
    EXPECT_NEAR(s.z, Vector3::Dot(c.point - c.position, cam.transform().forward()), 1e-3f);
    // Removed at once, so that each case runs with just its own camera.
    Object::DestroyImmediate(cam.gameObject());
  }
}

TEST_F(CameraTest, ScreenCentreIsStraightAheadAndYGrowsUpwards) {
  Camera& cam = Make("Cam", {0, 0, -10}, {0, 0, 0});
  // The camera stands 10 units in front of the origin, which therefore lands in the middle of the
  // screen at depth 10.
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f, "centre");
  Vector3 above = cam.WorldToScreenPoint({0, 1, 0});
  Vector3 right = cam.WorldToScreenPoint({1, 0, 0});
  EXPECT_GT(above.y, 360.0f);
  EXPECT_GT(right.x, 640.0f);
  // Points behind the camera are still converted; the negative z is what tells them apart from
  // visible ones.
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}).z, 0.0f) << "behind the camera";
  // A 60 degree vertical field of view: tan(30) * 10 world units reach the top edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, Mathf::Tan(30 * Mathf::kDeg2Rad) * 10, 0}).y, 720.0f, 0.05f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  Camera& cam = Make("Cam", {0, 0, -10}, {0, 0, 0});
  cam.orthographic = true;
  cam.orthographicSize = 4.0f;
  // Distance does not matter: the top edge is 4 units up, the right edge 4 * 16/9 across.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 4, 50}).y, 720.0f, 1e-3f);
  EXPECT_NEAR(cam.WorldToScreenPoint({4.0f * 1280 / 720, 0, 3}).x, 1280.0f, 1e-2f);
  cam.orthographicSize = 8.0f;
  // Doubling the size halves the offset from the centre: 360 + 4 / 8 * 360 = 540.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 4, 50}).y, 540.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenPointToRay) {
  Camera& cam = Make("Cam", {0, 2, -10}, {0, 30, 0});
  Ray centre = cam.ScreenPointToRay({640, 360});
  ExpectNear(centre.direction, cam.transform().forward(), 1e-4f, "centre ray");
  // Any ray passes through the world point that projects onto its screen point.
  Vector3 target(3, 1, 5);
  Vector3 s = cam.WorldToScreenPoint(target);
  Ray r = cam.ScreenPointToRay({s.x, s.y});
  // Measured from the ray's own origin and not from the camera's position, so the check holds
  // wherever along the line the ray starts.
  Vector3 toTarget = (target - r.origin).normalized();
  ExpectNear(r.direction, toTarget, 1e-3f, "through the point");
  EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-5f);

  cam.orthographic = true;
  // A corner pixel is the telling choice: in perspective its ray would lean away from the forward
  // axis, while here it must not.
  Ray o = cam.ScreenPointToRay({0, 0});
  ExpectNear(o.direction, cam.transform().forward(), 1e-4f, "ortho rays are parallel");
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = Make("A", {}, {});
  Camera& b = Make("B", {}, {});
  EXPECT_EQ(Camera::main(), &a);
  b.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &b);
  b.SetEnabled(false);
  // The tag counts only while the camera is enabled, so the choice falls back to the untagged one.
  EXPECT_EQ(Camera::main(), &a);
  b.SetEnabled(true);
  a.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &b);
  Object::DestroyImmediate(b.gameObject());
  // A still exists, but its object is inactive, and an inactive camera is not chosen even when it
  // is the last one.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SizeFollowsTheScreen) {
  Camera& cam = Make("Cam", {0, 0, -10}, {0, 0, 0});
  // The centre and the aspect ratio must follow without the camera being told: half of 800 is 400.
  Screen::SetSize(800, 600);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).x, 400.0f, 1e-3f);
  EXPECT_NEAR(cam.aspect(), 800.0f / 600.0f, 1e-6f);
  Screen::SetSize(0, -5);  // nonsense sizes clamp to 1
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  // Without this, later tests in the same process would start with a 1 x 1 screen.
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
