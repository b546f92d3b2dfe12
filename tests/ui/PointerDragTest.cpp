/*
 * Checks how pointer presses reach objects with a BoxCollider2D in the world. Each test sets
 * pointer state on the World's input and steps frames; the main camera turns window pixels into
 * world positions, and Follower components note the calls they get in a shared journal. Input set
 * between steps takes effect in the next step, so the order of the steps is part of each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/PointerHandler2D.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::World;

namespace {

// Follows the pointer on its own plane, as a drag helper does, and notes every call.
struct Follower : Behaviour, PointerHandler2D {
  // Not owned, and dereferenced by each handler, so it must be set before a step can deliver a
  // pointer event.
  std::vector<std::string>* journal = nullptr;
  void OnPointerDown(const PointerEventData&) override { journal->push_back(gameObject().name + ":down"); }
  void OnDrag(const PointerEventData& e) override {
    journal->push_back(gameObject().name + ":drag");
    transform().SetPosition(e.worldPosition);
  }
  void OnPointerUp(const PointerEventData&) override { journal->push_back(gameObject().name + ":up"); }
};

struct PointerDrag : ::testing::Test {
  World w;
  std::vector<std::string> journal;

  void SetUp() override {
    auto& cam = w.Create("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 3.6f;  // 100 window pixels per world unit, (640, 360) at the origin
  }
  // The box is 1x1 at scale 1, which is 50 window pixels to each side of the object's centre.
  GameObject& Piece(const char* name, Vector3 at) {
    auto& go = w.Create(name);
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider2D>();
    go.AddComponent<Follower>().journal = &journal;
    return go;
  }
};

// The press at 660 is 0.2 units off the centre and inside the box. Moving to (840, 460) means
// world (2, 1), and the follower puts its centre right there. The release frame adds no drag, and
// the later move adds nothing.
TEST_F(PointerDrag, APressOnTheColliderDragsItsObjectUntilRelease) {
  GameObject& piece = Piece("Piece", {0, 0, 2});
  w.input().SetPointer({660, 360});
  w.input().SetPointerButton(0, true);
  w.Step();
  w.input().SetPointer({840, 460});
  w.Step();
  EXPECT_NEAR(piece.transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(piece.transform().position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(piece.transform().position().z, 2.0f, 1e-4f);  // stays on its plane
  w.input().SetPointerButton(0, false);
  w.Step();
  w.input().SetPointer({100, 100});
  w.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"Piece:down", "Piece:drag", "Piece:up"}));
}

// The camera looks from z = -10, so Off would be the nearest at 10 units if it were enabled; Near
// at 11 wins over Far at 15.
TEST_F(PointerDrag, MissesDisabledCollidersAndPicksTheNearest) {
  Piece("Far", {0, 0, 5});
  Piece("Near", {0, 0, 1});
  Piece("Off", {0, 0, 0}).GetComponent<BoxCollider2D>()->SetEnabled(false);
  w.input().Click({640, 360});
  w.Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Near:down", "Near:up"}));
  journal.clear();
  // 60 pixels are 0.6 units, beyond the half width of 0.5.
  w.input().Click({640 + 60, 360});  // outside the 1x1 boxes
  w.Step(3);
  EXPECT_TRUE(journal.empty());
}

// The panel covers x 590..690 around the same point as the piece, and it takes the press although
// it has no handler of its own.
TEST_F(PointerDrag, TheUiTakesPressesBeforeColliders) {
  Piece("Piece", {0, 0, 0});
  auto& canvas = skyfare::test::MakeCanvas();
  skyfare::test::MakePanel("Panel", canvas.transform(), {640, 360}, {100, 100});
  w.input().Click({640, 360});
  w.Step(3);
  EXPECT_TRUE(journal.empty());
}

// The long side reaches 2 units from the centre, so 1.9 is inside along y but outside along x,
// where the half width is 0.5.
TEST_F(PointerDrag, ScaleAndRotationShapeTheBox) {
  GameObject& piece = Piece("Piece", {0, 0, 0});
  piece.transform().SetLocalScale({4, 1, 1});
  piece.transform().SetEulerAngles({0, 0, 90});  // now 1 wide and 4 high
  auto* box = piece.GetComponent<BoxCollider2D>();
  EXPECT_TRUE(box->OverlapPoint({0, 1.9f, 0}));
  EXPECT_FALSE(box->OverlapPoint({1.9f, 0, 0}));
  box->offset = {1, 0};  // along the box's own x, now world +y
  // Before the offset the box ended at y = 2, so this point is inside only once the box has moved
  // up.
  EXPECT_TRUE(box->OverlapPoint({0, 2.9f, 0}));
}

}  // namespace
