/*
 * Checks the camera zoom from outside: a test calls ExtensionMethods::ZoomIn or ZoomOut, lets the
 * world run frames, then reads the camera's position and size. The calls only start a movement;
 * the frames carry it out, so the amount stepped decides what may be asserted. The CameraZoom
 * component is itself part of the result, since its presence shows whether a zoom is still alive.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "presentation/CameraZoom.h"
#include "presentation/ExtensionMethods.h"
#include "support/World.h"

using engine::Camera;
using engine::GameObject;
using engine::Vector3;
using skyfare::test::World;
using Vesk::CameraZoom;
using Vesk::ExtensionMethods;

namespace {

struct CameraZoomTest : ::testing::Test {
  World w;
  // Make uses w, so w has to stay declared above this member: members are initialised in
  // declaration order.
  Camera& camera = Make({0.0f, 0.0f, -10.0f});

  Camera& Make(Vector3 at) {
    GameObject& go = w.Create("Camera");
    go.transform().SetPosition(at);
    auto& c = go.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 5.0f;
    return c;
  }
  Vector3 At() const { return camera.transform().position(); }
  void ExpectAt(Vector3 p, float size, float within) const {
    EXPECT_NEAR(At().x, p.x, within);
    EXPECT_NEAR(At().y, p.y, within);
    // The targets passed to ZoomIn have z = 0, so this shows that the depth is not taken from the
    // target.
    EXPECT_FLOAT_EQ(At().z, p.z);
    EXPECT_NEAR(camera.orthographicSize, size, within);
  }
};

TEST_F(CameraZoomTest, ZoomsInOverOneAndAQuarterSecondsAndBackHome) {
  auto& canvas = w.Create("Canvas").AddComponent<engine::Canvas>();
  ExtensionMethods::ZoomIn(camera, {3.0f, 4.0f, 0.0f}, 2.0f);
  EXPECT_EQ(canvas.renderMode, engine::RenderMode::WorldSpace);
  w.StepSeconds(0.625f);
  // Half of 1.25 seconds gives half of each distance: x 0 to 3 is at 1.5, y 0 to 4 at 2, size 5 to
  // 2 at 3.5. The tolerance allows about one frame of lag, as y moves 4 / 80 = 0.05 per frame.
  ExpectAt({1.5f, 2.0f, -10.0f}, 3.5f, 0.06f);
  w.StepSeconds(0.625f);
  w.Step(2);
  ExpectAt({3.0f, 4.0f, -10.0f}, 2.0f, 1e-5f);
  w.StepSeconds(1.0f);  // resting
  ExpectAt({3.0f, 4.0f, -10.0f}, 2.0f, 1e-5f);
  EXPECT_GT(w.CountLogs("***********"), 60);

  ExtensionMethods::ZoomOut(camera);
  w.StepSeconds(1.25f);
  w.Step(2);
  ExpectAt({0.0f, 0.0f, -10.0f}, 5.0f, 1e-5f);
  // The component goes a frame after the camera is home.
  w.Step();
  EXPECT_EQ(camera.GetComponent<CameraZoom>(), nullptr);

  ExtensionMethods::ZoomIn(camera, {-1.0f, 0.0f, 0.0f}, 4.0f);
  CameraZoom* fresh = camera.GetComponent<CameraZoom>();
  ASSERT_NE(fresh, nullptr);
  w.Step();
  // The start size is read from the camera again, so nothing of the first zoom is left.
  EXPECT_FLOAT_EQ(fresh->initialvalue, 5.0f);
}

TEST_F(CameraZoomTest, ACameraAwayFromDepthMinusTenNeverArrivesHome) {
  Camera& far = Make({0.0f, 0.0f, -20.0f});
  ExtensionMethods::ZoomIn(far, {1.0f, 1.0f, 0.0f}, 3.0f);
  w.StepSeconds(1.5f);
  ExtensionMethods::ZoomOut(far);
  w.StepSeconds(3.0f);
  EXPECT_NE(far.GetComponent<CameraZoom>(), nullptr);
  EXPECT_NEAR(far.transform().position().x, 0.0f, 1e-5f);
  // The way home ends at depth -10, although this camera began at -20.
  EXPECT_FLOAT_EQ(far.transform().position().z, -10.0f);
  w.ClearLogs();
  w.Step(10);
  EXPECT_EQ(w.CountLogs("++++++++++"), 10);
}

TEST_F(CameraZoomTest, TheMovementHaltsWhileTheGameIsPaused) {
  ExtensionMethods::ZoomIn(camera, {3.0f, 4.0f, 0.0f}, 2.0f);
  w.StepSeconds(0.5f);
  engine::Time::SetTimeScale(0.0f);
  w.Step();  // writes the progress the last running frame made
  const Vector3 paused = At();
  // Frames still run here, but with a time scale of zero they add no progress.
  w.StepSeconds(2.0f);
  EXPECT_EQ(At(), paused);
}

TEST_F(CameraZoomTest, ZoomOutOfACameraNeverZoomedWarnsAndLeavesIt) {
  ExtensionMethods::ZoomOut(camera);
  w.Step();
  EXPECT_EQ(w.CountLogs("ZoomOut: camera 'Camera' was never zoomed in"), 1);
  EXPECT_EQ(camera.GetComponent<CameraZoom>(), nullptr);
  EXPECT_EQ(At(), (Vector3{0.0f, 0.0f, -10.0f}));
}

}  // namespace
