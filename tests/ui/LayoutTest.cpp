/*
 * Checks the UI layout arithmetic and the draw list built from it, in window pixels with y growing
 * upwards. The first tests feed RectTransform and Canvas tables of inputs with worked-out
 * rectangles; the draw list tests build small canvases and read back order, colour, rectangle,
 * font size, texture coordinates and clip. The last four tests share a scroll bar, a viewport and
 * its content through one fixture. A layout, a draw list build or a stepped frame must run before
 * a screen rectangle or a dragged value is read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Scrollbar.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::MakeButton;
using skyfare::test::MakeCanvas;
using skyfare::test::MakeElement;
using skyfare::test::MakePanel;
using skyfare::test::World;

namespace {

// The tolerance absorbs float rounding from the scale and pivot arithmetic, and a thousandth of a
// pixel is far below the differences between the cases.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The anchors, as fractions of the parent, span a reference rectangle; the scaled sizeDelta is
// added to its size, and the scaled position moves the pivot. In the first row the anchors meet at
// 100 + 0.5 * 400 = 300 and 50 + 0.5 * 200 = 150, so a 100x40 box centred there starts at (250,
// 130).
TEST(UiLayout, RectangleFromAnchorsPivotSizeAndPosition) {
  struct Row {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
    float scale;
    Rect expected;
  };
  // The parent's corner is away from zero, so leaving it out of the sum would show in the results.
  const Rect parent(100, 50, 400, 200);
  const Row rows[] = {
      {"centred fixed size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 40},
       {0, 0},
       1,
       {250, 130, 100, 40}},
      {"moved from the centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 40},
       {10, -20},
       1,
       {260, 110, 100, 40}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, 1, {110, 60, 380, 180}},
      {"top-right corner, pivot on it", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-5, -5}, 1, {445, 215, 50, 30}},
      {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 10}, 1, {100, 60, 400, 60}},
      {"lengths scale with the window",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 40},
       {10, 0},
       1.5f,
       {240, 120, 150, 60}},
      {"a negative size collapses to nothing",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {-10, 40},
       {0, 0},
       1,
       {300, 130, 0, 40}},
  };
  World w;
  auto& go = w.Create("E");
  auto& rt = go.AddComponent<RectTransform>();
  // One component serves all the rows, so each pass writes the five placement fields again, or
  // values from the row before would carry over.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    rt.anchorMin = row.anchorMin;
    rt.anchorMax = row.anchorMax;
    rt.pivot = row.pivot;
    rt.sizeDelta = row.sizeDelta;
    rt.anchoredPosition = row.position;
    // At scale 1.5 the box is 150x60 and moves by 15, so its left edge is 300 + 15 - 75 = 240. The
    // negative width becomes 0 before the pivot is applied, which puts x at 300 and not at 305.
    ExpectRect(rt.Compute(parent, row.scale), row.expected);
  }
}

// The factor is the smaller of width / 1280 and height / 720, so the whole reference fits: 640x720
// gives min(0.5, 1) = 0.5.
TEST(UiLayout, TheReferenceCanvasScalesUniformlyToTheWindow) {
  EXPECT_FLOAT_EQ(Canvas::ScaleFactor(1280, 720), 1.0f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactor(1920, 1080), 1.5f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactor(2560, 720), 1.0f);  // wider: the height decides
  EXPECT_FLOAT_EQ(Canvas::ScaleFactor(640, 720), 0.5f);
  // An empty window must still give a positive factor, which keeps a division by it defined.
  EXPECT_GT(Canvas::ScaleFactor(0, 0), 0.0f);
}

// With followsShape set, a window taller than it is wide uses a 720x1280 reference and the
// portrait placement. At 1080x1920 the factor is 1.5, so 300x60 becomes 450x90 with its top 30 *
// 1.5 = 45 below the edge: x = 540 - 225 = 315 and y = 1920 - 45 - 90 = 1785.
TEST(UiLayout, ACanvasThatFollowsTheShapeLaysOutTallOnThePortraitReference) {
  struct Row {
    bool follows;
    int width, height;
    float scale;
    Rect expected;  // the element's rectangle in the window
  };
  // Wide: 100x40 at (200, 100) from the bottom-left; tall: 300x60 centred at the top.
  const Row rows[] = {
      {true, 1280, 720, 1.0f, {150, 80, 100, 40}},
      {true, 720, 1280, 1.0f, {210, 1190, 300, 60}},
      {true, 1080, 1920, 1.5f, {315, 1785, 450, 90}},
      {true, 600, 800, 0.625f, {206.25f, 743.75f, 187.5f, 37.5f}},  // the height decides: 800 / 1280
      {true, 1280, 1280, 1.0f, {150, 80, 100, 40}},                // square is wide
      {false, 720, 1280, 0.5625f, {84.375f, 45, 56.25f, 22.5f}},   // the landscape reference scaled down
  };
  World w;
  Canvas& canvas = MakeCanvas();
  GameObject& go = MakeElement("E", canvas.transform(), {200, 100}, {100, 40});
  // Anchors and pivot all lie at the top centre, so -30 is the unscaled gap between the window's
  // top and the element's top.
  go.GetComponent<RectTransform>()->portrait =
      RectTransform::Placement{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {300, 60}, {0, -30}};
  // Turned back and forth, as F11 or a resize does: each layout takes the window's shape of the moment.
  for (int pass = 0; pass < 2; ++pass)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + (row.follows ? " follows" : ""));
      canvas.followsShape = row.follows;
      EXPECT_FLOAT_EQ(Canvas::ScaleFactor(row.width, row.height, row.follows), row.scale);
      // Layout must run after followsShape is set and before screenRect is read, since the
      // rectangle is the result of the last layout.
      UiSystem::Get().Layout(row.width, row.height);
      ExpectRect(go.GetComponent<RectTransform>()->screenRect(), row.expected);
    }
}

// The sorting order outranks creation order: Front is made first but draws last. Within a canvas a
// parent comes before its child, and the child before the parent's next sibling. The inactive
// panel leaves no item.
TEST(UiDrawList, OrderFollowsCanvasOrderThenHierarchy) {
  World w;
  Canvas& front = MakeCanvas("Front", 10);
  Canvas& back = MakeCanvas("Back", 0);
  MakePanel("FrontPanel", front.transform(), {640, 360}, {100, 100}, Color::Red());
  Image& parent = MakePanel("Parent", back.transform(), {640, 360}, {300, 300}, Color::Green());
  MakePanel("Child", parent.transform(), {150, 150}, {50, 50}, Color::Blue());
  MakePanel("Sibling", back.transform(), {100, 100}, {50, 50}, Color::Yellow());
  MakePanel("Hidden", back.transform(), {100, 100}, {50, 50}).gameObject().SetActive(false);

  const UiDrawList& list = UiSystem::Get().BuildDrawList(1280, 720);
  std::vector<Color> colors;
  for (const UiDrawItem& it : list.items) colors.push_back(it.color);
  EXPECT_EQ(colors, (std::vector<Color>{Color::Green(), Color::Blue(), Color::Yellow(), Color::Red()}));
  // The child's centre is measured from its parent's corner at (490, 210), which puts it at (640,
  // 360); half of its 50 pixels then comes off each way.
  ExpectRect(list.items[1].rect, {615, 335, 50, 50});
}

// The window is 1.5 times the reference, so the font grows from 30 to 45 and the box to 600x90
// around (960, 540). Three Text components yield a single item: the second one on Label and the
// empty one add nothing.
TEST(UiDrawList, TextScalesWithTheWindowAndKeepsItsAlignment) {
  World w;
  Canvas& canvas = MakeCanvas();
  auto& label = MakeElement("Label", canvas.transform(), {640, 360}, {400, 60});
  Text& text = label.AddComponent<Text>("Hello");
  text.fontSize = 30;
  text.alignment = TextAnchor::MiddleRight;
  text.color = Color::White();
  label.AddComponent<Text>("a second graphic on one object is not drawn");
  MakeElement("Empty", canvas.transform(), {640, 100}, {100, 30}).AddComponent<Text>("");

  const UiDrawList& list = UiSystem::Get().BuildDrawList(1920, 1080);
  ASSERT_EQ(list.items.size(), 1u);
  const UiDrawItem& it = list.items[0];
  EXPECT_EQ(it.kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(list.TextOf(it), "Hello");
  EXPECT_FLOAT_EQ(it.fontSize, 45.0f);
  EXPECT_EQ(it.alignment, TextAnchor::MiddleRight);
  ExpectRect(it.rect, {660, 495, 600, 90});
  // Compared without a tolerance: the component and its draw item must hold the very same
  // rectangle.
  EXPECT_EQ(text.screenRect(), it.rect);
}

TEST(UiDrawList, SpritesCarryTheirTextureAndRectangle) {
  World w;
  Canvas& canvas = MakeCanvas();
  auto texture = std::make_shared<Texture>(64, 32);
  auto sprite = Sprite::Create(texture);
  sprite->rect = Rect(16, 0, 32, 16);
  MakePanel("Icon", canvas.transform(), {640, 360}, {32, 16}, Color::White()).sprite = sprite;
  const UiDrawList& list = UiSystem::Get().BuildDrawList(1280, 720);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].texture, texture.get());
  // The sprite's pixel rectangle is divided by the 64x32 texture size: 16 / 64 = 0.25, 32 / 64 =
  // 0.5 and 16 / 32 = 0.5.
  EXPECT_EQ(list.items[0].uv, Rect(0.25f, 0.0f, 0.5f, 0.5f));
}

// Inner is still placed by Panel, whose corner is at (440, 260), so its centre is (540, 360). Its
// drawing leaves Outer's sequence and goes by its own order 5, after Middle at 2, which is why the
// later sibling Late is drawn before it.
TEST(UiDrawList, AnInnerCanvasDrawsAtItsOwnOrderInsideItsParentsRectangle) {
  World w;
  Canvas& outer = MakeCanvas("Outer", 0);
  Image& panel = MakePanel("Panel", outer.transform(), {640, 360}, {400, 200}, Color::Green());
  auto& inner = MakeElement("Inner", panel.transform(), {100, 100}, {100, 100});
  inner.AddComponent<Canvas>().sortingOrder = 5;
  inner.AddComponent<Image>(Color::Red());
  MakePanel("Late", outer.transform(), {640, 360}, {10, 10}, Color::Blue());
  MakeCanvas("Middle", 2);
  MakePanel("Mid", GameObject::Find("Middle")->transform(), {0, 0}, {10, 10}, Color::Yellow());

  const UiDrawList& list = UiSystem::Get().BuildDrawList(1280, 720);
  std::vector<Color> colors;
  for (const UiDrawItem& it : list.items) colors.push_back(it.color);
  EXPECT_EQ(colors, (std::vector<Color>{Color::Green(), Color::Blue(), Color::Yellow(), Color::Red()}));
  ExpectRect(list.items.back().rect, {490, 310, 100, 100});
}

// The canvas's position marks the middle of its 1280x720 area, so a label at (640, 360) sits at
// world (1, 0), 100 pixels right of the window's centre. Its 200 pixel box around x = 740
// therefore starts at 640.
TEST(UiDrawList, AWorldSpaceCanvasIsSeenThroughTheMainCamera) {
  World w;
  auto& camGo = w.Create("Camera");
  camGo.SetTag("MainCamera");
  camGo.transform().SetPosition({0, 0, -10});
  Camera& cam = camGo.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 3.6f;  // 7.2 units high: 100 window pixels per unit

  Canvas& canvas = MakeCanvas("World");
  canvas.renderMode = RenderMode::WorldSpace;
  canvas.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // one canvas unit = 1 window pixel
  canvas.transform().SetPosition({1, 0, 0});
  Text& text = MakeElement("Label", canvas.transform(), {640, 360}, {200, 50}).AddComponent<Text>("Hi");
  text.fontSize = 20;

  const UiDrawList& list = UiSystem::Get().BuildDrawList(1280, 720);
  ASSERT_EQ(list.items.size(), 1u);
  ExpectRect(list.items[0].rect, {640, 335, 200, 50});
  EXPECT_NEAR(list.items[0].fontSize, 20.0f, 1e-3f);

  // Half the visible height means 200 pixels per unit: the label's centre moves to x = 840, and
  // its box and font double.
  cam.orthographicSize = 1.8f;  // zoomed in twice
  const UiDrawList& zoomed = UiSystem::Get().BuildDrawList(1280, 720);
  ASSERT_EQ(zoomed.items.size(), 1u);
  ExpectRect(zoomed.items[0].rect, {640, 310, 400, 100});
  EXPECT_NEAR(zoomed.items[0].fontSize, 40.0f, 1e-3f);

  // Without an active main camera the world-space canvas yields no items, although the canvas
  // itself is still active.
  camGo.SetActive(false);
  EXPECT_TRUE(UiSystem::Get().BuildDrawList(1280, 720).items.empty());
}

// The content is 1000 wide in a viewport of 400 that spans x 440..840, which leaves 600 to scroll.
// Members are initialised in the order they are declared, so the World must stay first and each
// parent must precede its children.
struct ScrollRow : ::testing::Test {
  World w;
  Canvas& canvas = MakeCanvas();
  GameObject& viewport = MakeElement("Viewport", canvas.transform(), {640, 360}, {400, 100});
  GameObject& content = MakeElement("Content", viewport.transform(), {500, 50}, {1000, 100});
  Scrollbar& bar = MakeElement("Bar", canvas.transform(), {640, 100}, {400, 20}).AddComponent<Scrollbar>();
  std::vector<float> heard;

  void SetUp() override {
    viewport.AddComponent<RectMask2D>();
    bar.gameObject().AddComponent<Image>();
    bar.content = content.GetComponent<RectTransform>();
    // The listener is added before the value is applied, yet heard stays empty after SetUp,
    // because 0 is the value the bar already has.
    bar.onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    bar.SetValue(0.0f);  // applies the value to the content assigned after the bar was enabled
  }
  // Lays out first so that a value just set on the bar shows in the content's rectangle.
  float ContentX() {
    UiSystem::Get().Layout(1280, 720);
    return content.GetComponent<RectTransform>()->screenRect().x;
  }
};

// The left edge is 440 - 600 * value, which gives 440, -160 and 140 for the values 0, 1 and 0.5.
TEST_F(ScrollRow, ValueScrollsTheContentBetweenItsEnds) {
  EXPECT_FLOAT_EQ(ContentX(), 440.0f);  // left edges together
  bar.SetValue(1.0f);
  EXPECT_FLOAT_EQ(ContentX(), 440.0f + 400.0f - 1000.0f);  // right edges together
  bar.SetValue(0.5f);
  EXPECT_FLOAT_EQ(ContentX(), 440.0f - 300.0f);
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.5f}));
}

// Setting 3 stores 1 and is heard, the second 1 changes nothing, and -2 stores 0 and is heard.
// After the NaN the value still reads 0 and no third call has come.
TEST_F(ScrollRow, ValuesAreClampedAndOnlyChangesAreHeard) {
  bar.SetValue(3.0f);
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  bar.SetValue(1.0f);
  bar.SetValue(-2.0f);
  bar.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(bar.value(), 0.0f);
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.0f}));
}

// The value is (x - 480) / 320, clamped: 640 gives 0.5 and 100 gives 0. Each pointer change needs
// a step to reach the bar, and after the release a move to 800 has no effect.
TEST_F(ScrollRow, DraggingAlongTheBarSetsTheValue) {
  // Bar: x 440..840, handle 80 wide, so its centre travels 480..800.
  w.input().SetPointer({800, 100});
  w.input().SetPointerButton(0, true);
  w.Step();
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  w.input().SetPointer({640, 100});
  w.Step();
  EXPECT_FLOAT_EQ(bar.value(), 0.5f);
  w.input().SetPointer({100, 500});  // the drag goes on outside the bar
  w.Step();
  EXPECT_FLOAT_EQ(bar.value(), 0.0f);
  w.input().SetPointerButton(0, false);
  w.Step();
  w.input().SetPointer({800, 500});
  w.Step();
  EXPECT_FLOAT_EQ(bar.value(), 0.0f);
}

// The clip is the viewport's rectangle, not the content's, which is 1000 wide. Content is the
// first item because Viewport precedes Bar under the canvas.
TEST_F(ScrollRow, TheViewportClipsWhatItHolds) {
  content.AddComponent<Image>();
  const UiDrawList& list = UiSystem::Get().BuildDrawList(1280, 720);
  ASSERT_FALSE(list.items.empty());
  EXPECT_EQ(list.items[0].clip, Rect(440, 310, 400, 100));
}

}  // namespace
