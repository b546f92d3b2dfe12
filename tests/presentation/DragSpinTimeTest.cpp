/*
 * Checks pointer dragging of a UI object, and how a spinning object and the real-time clock behave
 * when game time stops. The drag tests work through simulated input: the pointer is placed in
 * window pixels, the button goes down over the piece's collider, and the piece follows in the
 * frames stepped afterwards. The piece hangs under a shifted parent, so world and local positions
 * differ and mixing them up fails a test.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/BoxCollider2D.h"
#include "presentation/RealTime.h"
#include "presentation/UIDragObject.h"
#include "presentation/vRotateObject.h"
#include "support/World.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using skyfare::test::World;
using Vesk::UIDragObject;

namespace {

// An orthographic camera at 100 window pixels per world unit, the origin at (640, 360).
struct DragTest : ::testing::Test {
  // The world comes first because the references below are created from it during member
  // initialisation.
  World w;
  GameObject& parent = w.Create("Parent");
  GameObject& piece = w.Create("Piece", &parent.transform());
  UIDragObject& drag = piece.AddComponent<UIDragObject>();

  DragTest() {
    auto& cam = w.Create("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<engine::Camera>();
    c.orthographic = true;
    // Half the view height: 360 pixels at 100 pixels per unit is 3.6 units.
    c.orthographicSize = 3.6f;
    piece.AddComponent<engine::BoxCollider2D>();
    parent.transform().SetPosition({1.0f, 0.0f, 0.0f});
    // A depth other than zero lets a test notice if dragging flattens the piece onto another
    // plane.
    piece.transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
  }
  static Vector2 Screen(float x, float y) { return {640.0f + 100.0f * x, 360.0f + 100.0f * y}; }
  // Presses on the piece, moves the pointer to world (x, y) and holds it there a few frames.
  void DragTo(float x, float y) {
    const Vector3 p = piece.transform().position();
    w.input().SetPointer(Screen(p.x, p.y));
    w.input().SetPointerButton(0, true);
    // The press needs a frame of its own while the pointer is still over the piece. Moving first
    // would put the press on empty space, and no drag would start.
    w.Step();
    w.input().SetPointer(Screen(x, y));
    w.Step(3);
    w.input().SetPointerButton(0, false);
    w.Step();
  }
  Vector3 Local() const { return piece.transform().localPosition(); }
};

TEST_F(DragTest, UnclampedFollowsThePointerAndKeepsItsDepth) {
  DragTo(3.0f, -2.0f);
  EXPECT_NEAR(piece.transform().position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(piece.transform().position().y, -2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Local().z, 2.0f);
}

TEST_F(DragTest, ClampsStopTheObjectAtTheEdges) {
  struct Case {
    UIDragObject::ClampType type;
    Vector3 expected;  // local, after dragging to local (5, 3)
  };
  drag.isClamped = true;
  drag.Min_X = -1.0f;
  drag.Max_X = 1.0f;
  drag.Min_Y = -2.0f;
  drag.Max_Y = 2.0f;
  // The pointer asks for local (5, 3) each time. X limits only 5 to 1, Y limits only 3 to 2, and
  // XY limits both.
  for (const Case& c : {Case{UIDragObject::ClampType::X, {1.0f, 3.0f, 0.0f}},
                        Case{UIDragObject::ClampType::Y, {5.0f, 2.0f, 0.0f}},
                        Case{UIDragObject::ClampType::XY, {1.0f, 2.0f, 0.0f}}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    drag.clampType = c.type;
    // The case before left the piece at its clamped place, so each case starts from the parent's
    // origin again.
    piece.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    DragTo(1.0f + 5.0f, 3.0f);  // the parent stands at x = 1
    EXPECT_NEAR(Local().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(Local().y, c.expected.y, 1e-4f);
    EXPECT_FLOAT_EQ(Local().z, 0.0f);
  }
}

TEST_F(DragTest, OffsetKeepsTheObjectAboveThePointer) {
  drag.UseOffset = true;
  drag.offset = {0.0f, 1.0f};
  DragTo(2.0f, 0.5f);
  EXPECT_NEAR(piece.transform().position().x, 2.0f, 1e-4f);
  // The pointer is at y = 0.5 and the offset adds 1, which gives 1.5.
  EXPECT_NEAR(piece.transform().position().y, 1.5f, 1e-4f);
}

TEST_F(DragTest, ADisabledColliderFreezesItMidDrag) {
  // The piece has local x = 0 under a parent at x = 1, so this presses exactly on it.
  w.input().SetPointer(Screen(1.0f, 0.0f));
  w.input().SetPointerButton(0, true);
  w.Step();
  // The drag has already begun, so this shows the collider is consulted during the drag and not
  // only at the press.
  piece.GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
  w.input().SetPointer(Screen(3.0f, 3.0f));
  w.Step(3);
  EXPECT_NEAR(piece.transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(piece.transform().position().y, 0.0f, 1e-4f);
}

TEST(SpinAndRealTime, SpinStopsWhenPausedButTheRealClockRuns) {
  World w;
  GameObject& go = w.Create("Spinner");
  go.AddComponent<Vesk::vRotateObject>().rotationSpeed = {0.0f, 90.0f, 0.0f};
  w.StepSeconds(0.5f);
  // 90 degrees per second for half a second is 45 degrees.
  EXPECT_NEAR(go.transform().localEulerAngles().y, 45.0f, 0.01f);

  engine::Time::SetTimeScale(0.0f);
  const float before = Vesk::RealTime::time();
  // Four frames of 1/64 second pass on the real clock while the angle stays where it was.
  w.Step(4);
  EXPECT_NEAR(go.transform().localEulerAngles().y, 45.0f, 0.01f);
  EXPECT_FLOAT_EQ(Vesk::RealTime::deltaTime(), 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(Vesk::RealTime::time() - before, 4.0f / 64.0f);
}

}  // namespace
