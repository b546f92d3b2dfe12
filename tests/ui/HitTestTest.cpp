/*
 * Checks which control a pointer press reaches and what the button does with it. The first tests
 * build a canvas and ask UiSystem::HitTest directly about single points. The Clicks tests go the
 * whole way instead: they set the pointer in the world's input, step the world, and look at the
 * listener calls, the button states and the drawn colours. UiSystem is reached through a global
 * accessor, so a World is constructed before any canvas in these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/RectMask2D.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::MakeButton;
using skyfare::test::MakeCanvas;
using skyfare::test::MakePanel;
using skyfare::test::World;

namespace {

constexpr Vector2 kCentre{640.0f, 360.0f};

// Two buttons on top of each other; each row changes the upper one (or what covers it) and
// says which button a press at the shared centre reaches.
TEST(UiHitTest, TopmostActiveInteractableWins) {
  struct Row {
    const char* what;
    std::function<void(Button& top, Canvas& canvas)> change;
    const char* expected;  // name of the button reached, "" for none
  };
  // Two kinds of obstacle behave differently. A button that is inactive, disabled or not
  // interactable is passed over and the search goes on to the one below, while a plain panel that
  // is a raycast target ends the search with nothing hit, although two usable buttons lie beneath
  // it.
  const std::vector<Row> rows = {
      {"the later sibling draws on top", [](Button&, Canvas&) {}, "Top"},
      {"an inactive top button is skipped", [](Button& t, Canvas&) { t.gameObject().SetActive(false); },
       "Bottom"},
      {"a non-interactable one is skipped", [](Button& t, Canvas&) { t.interactable = false; }, "Bottom"},
      {"a disabled button component is skipped", [](Button& t, Canvas&) { t.SetEnabled(false); }, "Bottom"},
      {"a plain panel on top blocks the press",
       [](Button&, Canvas& c) {
         MakePanel("Cover", c.transform(), kCentre, {400, 400});
       },
       ""},
      {"a panel that is no raycast target lets it through",
       [](Button&, Canvas& c) {
         MakePanel("Cover", c.transform(), kCentre, {400, 400}).raycastTarget = false;
       },
       "Top"},
      {"a canvas with a higher order draws above a later one",
       [](Button&, Canvas&) {
         auto& low = MakeCanvas("Low", -1);
         MakeButton("Under", low.transform(), kCentre);
       },
       "Top"},
      {"a higher order wins even when enabled first",
       [](Button& t, Canvas&) {
         auto& over = MakeCanvas("Over", 5);
         MakeButton("Over", over.transform(), kCentre);
         t.gameObject().SetActive(false);
       },
       "Over"},
      {"a disabled canvas hides its buttons", [](Button&, Canvas& c) { c.SetEnabled(false); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new world per row keeps the change made by one row, such as an extra canvas, from reaching
    // the next.
    World w;
    Canvas& canvas = MakeCanvas();
    MakeButton("Bottom", canvas.transform(), kCentre);
    Button& top = MakeButton("Top", canvas.transform(), kCentre, {200, 80}, "Top label");
    row.change(top, canvas);
    Selectable* hit = UiSystem::Get().HitTest(kCentre);
    EXPECT_EQ(hit ? hit->gameObject().name : std::string(), row.expected);
  }
}

TEST(UiHitTest, OutsideEveryRectangleNothingIsHit) {
  World w;
  Canvas& canvas = MakeCanvas();
  MakeButton("B", canvas.transform(), kCentre, {100, 100});
  auto& ui = UiSystem::Get();
  // The button spans 590 to 690 in x and 310 to 410 in y. With half-open edges, two buttons that
  // touch never both claim the shared border.
  EXPECT_NE(ui.HitTest({640, 360}), nullptr);
  EXPECT_NE(ui.HitTest({590, 310}), nullptr);  // minimum edges belong to the rectangle
  EXPECT_EQ(ui.HitTest({690, 360}), nullptr);  // maximum edges do not
  EXPECT_EQ(ui.HitTest({589, 360}), nullptr);
}

TEST(UiHitTest, MaskedContentIsNotHitOutsideItsViewport) {
  World w;
  Canvas& canvas = MakeCanvas();
  auto& viewport = skyfare::test::MakeElement("Viewport", canvas.transform(), kCentre, {200, 100});
  viewport.AddComponent<RectMask2D>();
  // Straddles the viewport's right edge at x = 740.
  MakeButton("Wide", viewport.transform(), {200, 50}, {100, 50});
  auto& ui = UiSystem::Get();
  // The viewport spans x from 540 to 740 and the button from 690 to 790. At 700 both contain the
  // point; at 770 the button alone does, and the mask rejects it.
  EXPECT_NE(ui.HitTest({700, 360}), nullptr);
  EXPECT_EQ(ui.HitTest({770, 360}), nullptr);
}

struct Clicks : ::testing::Test {
  // Members are initialised in declaration order, so the world has to stay above the canvas that
  // is built in it.
  World w;
  Canvas& canvas = MakeCanvas();
  std::vector<std::string> calls;

  Button& Add(const std::string& name, Vector2 centre, Transform* parent = nullptr) {
    Button& b = MakeButton(name, parent ? *parent : canvas.transform(), centre);
    // The name is captured by value because the parameter is a reference that may be gone when the
    // click arrives.
    b.onClick.AddListener([this, name] { calls.push_back(name); });
    return b;
  }
};

TEST_F(Clicks, PressAndReleaseOverTheSameButtonIsOneClick) {
  Add("A", kCentre);
  w.input().Click(kCentre);
  w.Step(3);
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
  // The count belongs to the shared UiSystem, so a value of 1 also requires that no clicks are
  // carried over from earlier tests.
  EXPECT_EQ(UiSystem::Get().clickCount(), 1u);
}

TEST_F(Clicks, ReleasingElsewhereIsNoClick) {
  Add("A", {300, 360});
  Add("B", {900, 360});
  w.input().SetPointer({300, 360});
  w.input().SetPointerButton(0, true);
  // Press, move and release each get a step of their own, so the UI sees them in separate frames:
  // pressed over A, dragged to B, let go there. Neither button may fire, B because it was never
  // pressed.
  w.Step();
  w.input().SetPointer({900, 360});
  w.Step();
  w.input().SetPointerButton(0, false);
  w.Step();
  EXPECT_TRUE(calls.empty());
  // Sliding back over the pressed button before letting go still clicks it.
  w.input().SetPointer({300, 360});
  w.input().SetPointerButton(0, true);
  w.Step();
  w.input().SetPointer({900, 360});
  w.Step();
  w.input().SetPointer({300, 360});
  w.Step();
  w.input().SetPointerButton(0, false);
  w.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(Clicks, AButtonMadeNonInteractableWhilePressedDoesNotClick) {
  Button& a = Add("A", kCentre);
  w.input().SetPointer(kCentre);
  w.input().SetPointerButton(0, true);
  w.Step();
  EXPECT_EQ(a.state(), Selectable::State::Pressed);
  // The change and the release fall into the same step, so interactability has to be judged at
  // release and not just at the press.
  a.interactable = false;
  w.input().SetPointerButton(0, false);
  w.Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(a.state(), Selectable::State::Disabled);
}

// A panel's close button that hides, destroys or destroys at once its own panel from its
// handler: the click is delivered once, and the next press reaches what lay beneath.
TEST_F(Clicks, AButtonThatRemovesItsOwnPanelIsSafe) {
  const std::vector<std::pair<const char*, void (*)(GameObject&)>> ways = {
      {"hide", [](GameObject& p) { p.SetActive(false); }},
      {"destroy", [](GameObject& p) { Object::Destroy(p); }},
      {"destroy at once", [](GameObject& p) { Object::DestroyImmediate(p); }},
  };
  Add("Beneath", kCentre);
  for (const auto& [what, removal] : ways) {
    SCOPED_TRACE(what);
    calls.clear();
    Image& panel = MakePanel("Panel", canvas.transform(), kCentre, {600, 400});
    Button& close = Add("Close", {300, 200}, &panel.transform());  // the panel's centre
    // A structured binding cannot be captured by a lambda before C++20, so the function pointer is
    // copied into a plain local first.
    auto remove = removal;
    Ref<GameObject> panelRef(panel.gameObject());
    close.onClick.AddListener([panelRef, remove] { remove(*panelRef); });
    // Listeners run in the order they were added, so this one runs after the panel has been
    // removed. With DestroyImmediate the button is destroyed in the middle of its own click, and
    // the remaining listener must still be called.
    close.onClick.AddListener([this] { calls.push_back("after"); });
    w.input().Click(kCentre);
    w.Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"Close", "after"}));
    // The panel covered the whole of "Beneath", so this click gets through only if the removed
    // panel no longer blocks. That includes the merely hidden one, which still exists.
    w.input().Click(kCentre);
    w.Step(3);
    EXPECT_EQ(calls.back(), "Beneath");
  }
}

TEST_F(Clicks, TintsFollowTheState) {
  Button& a = Add("A", kCentre);
  Image& image = *a.GetComponent<Image>();
  image.color = Color(1, 0, 0, 1);
  w.input().SetPointer({10, 10});
  w.Step();
  EXPECT_EQ(a.state(), Selectable::State::Normal);
  w.input().SetPointer(kCentre);
  w.Step();
  EXPECT_EQ(a.state(), Selectable::State::Highlighted);
  w.input().SetPointerButton(0, true);
  w.Step();
  EXPECT_EQ(a.state(), Selectable::State::Pressed);
  // The tint is multiplied into the image's own colour for drawing, and it is in full effect after
  // one step, with no fade to wait for.
  EXPECT_EQ(image.drawColor(), Color(1, 0, 0, 1) * a.colors.pressedColor);
  w.input().SetPointerButton(0, false);
  a.interactable = false;
  w.Step();
  EXPECT_EQ(image.drawColor(), Color(1, 0, 0, 1) * a.colors.disabledColor);
}

TEST_F(Clicks, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
  Button& a = Add("A", kCentre);
  a.onClick.AddListener([] { throw std::runtime_error("boom"); });
  w.input().Click(kCentre);
  w.Step(3);
  // The recording listener was added before the throwing one, so it has run by then. A single
  // entry after three steps also shows that the failed click is not delivered again.
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
  EXPECT_EQ(w.CountLogs("boom"), 1);
  EXPECT_EQ(w.CountLogs("Button on 'A'"), 1);
}

}  // namespace
