/*
 * Checks that on-screen buttons and axis pads feed the same Input queries as the keyboard. A press
 * travels through the World's pointer to the UI in one step and shows in Input one step later,
 * which is why the tests step again after Press and Release. The fixture gives each test its own
 * World and canvas.
 */
#include <gtest/gtest.h>

#include "engine/ui/VirtualAxis.h"
#include "engine/ui/VirtualButton.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::MakeCanvas;
using skyfare::test::MakeElement;
using skyfare::test::World;

namespace {

struct VirtualControls : ::testing::Test {
  World w;
  Canvas& canvas = MakeCanvas();

  // Returns the new control by reference so that a test can set its key, axis or mode before the
  // first step.
  template <class T>
  T& Add(const char* name, Vector2 centre, Vector2 size = {100, 100}) {
    auto& go = MakeElement(name, canvas.transform(), centre, size);
    go.AddComponent<Image>();
    return go.AddComponent<T>();
  }
  void Press(Vector2 p) {
    w.input().SetPointer(p);
    w.input().SetPointerButton(0, true);
    w.Step();
  }
  void Release() {
    w.input().SetPointerButton(0, false);
    w.Step();
  }
};

TEST_F(VirtualControls, AButtonHoldsItsKeyLikeTheKeyboard) {
  Add<VirtualButton>("Boost", {100, 100}).key = KeyCode::Space;
  Press({100, 100});
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // input is read before the UI sees the press
  w.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  w.Step(3);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  // Release runs the step in which the UI sees the button go up; the key itself goes up in the
  // step after it.
  Release();
  w.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

// Left keeps the default axis, which is Horizontal, and adds its fixed value while held. The pad
// spans y 200..400 and measures from its centre: (350 - 300) / 100 = 0.5, while y = 100 would give
// -2 and is clamped to -1.
TEST_F(VirtualControls, AxisButtonsAndPadsDriveAxes) {
  Add<VirtualAxis>("Left", {100, 100}).value = -1.0f;
  VirtualAxis& pad = Add<VirtualAxis>("Pad", {1000, 300}, {200, 200});
  pad.axis = "Vertical";
  pad.mode = VirtualAxis::Mode::Vertical;

  Press({100, 100});
  w.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  Release();
  w.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

  Press({1000, 350});  // halfway up the pad
  w.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
  w.input().SetPointer({1000, 100});  // dragged below the pad: clamped
  w.Step(2);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

TEST_F(VirtualControls, HidingAHeldControlReleasesIt) {
  VirtualButton& b = Add<VirtualButton>("Brake", {100, 100});
  b.key = KeyCode::S;
  Press({100, 100});
  w.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::S));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);  // S feeds the default axis
  // The pointer button stays down throughout, so it is the hiding that lets the key go.
  b.gameObject().SetActive(false);
  w.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::S));
  b.gameObject().SetActive(true);
  w.Step(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::S));  // still pressed, but the press began before it was hidden
}

// The key counts as held while either source holds it, so releasing the control must not clear the
// keyboard's state.
TEST_F(VirtualControls, KeyboardAndControlsMerge) {
  Add<VirtualButton>("Boost", {100, 100}).key = KeyCode::Space;
  w.input().Hold(KeyCode::Space);
  Press({100, 100});
  Release();
  w.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));  // the keyboard still holds it
}

}  // namespace
