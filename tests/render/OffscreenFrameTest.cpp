#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "gl/GlRenderer.h"
#include "gl/UiPass.h"
#include "support/TempDir.h"
#include "support/World.h"

#include "engine/physics/DebugDraw.h"

namespace {

using namespace engine;

constexpr Color kSky{0.2f, 0.4f, 0.9f, 1.0f};

struct Pixel {
  int r, g, b, a;
};

/// An offscreen window over a headless world, and a small scene: a red box in front of a
/// camera tagged "MainCamera", lit from above.
class OffscreenFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = Window::Open(WindowConfig{.width = 320, .height = 180, .vsync = false}, error);
    if (!window) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
    RenderSettings::Reset();
    auto& cam = world.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -5});
    camera = &cam.AddComponent<Camera>();
    camera->clearColor = kSky;
    auto& sun = world.Create("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    box = &world.Create("Box");
    box->AddComponent<MeshRenderer>(Mesh::Box(), Color::Red());
  }
  void TearDown() override { window.reset(); }

  detail::GlRenderer& renderer() { return world.engine().GetSubsystem<detail::GlRenderer>(); }

  void Frame() {
    world.Step();
    ASSERT_TRUE(window->ReadPixels(pixels, w, h));
  }
  /// Pixels of the frame that are neither the sky nor the colour at the centre (the face).
  int BlendedEdgePixels() {
    Frame();
    const Pixel face = At(160, 90);
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Pixel p = At(x, y);
        bool sky = std::abs(p.r - 51) <= 2 && std::abs(p.g - 102) <= 2 && std::abs(p.b - 230) <= 2;
        bool onFace = std::abs(p.r - face.r) <= 2 && std::abs(p.g - face.g) <= 2 && std::abs(p.b - face.b) <= 2;
        bool ui = p.r == 255;
        n += !sky && !onFace && !ui;
      }
    return n;
  }
  Pixel At(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int DifferingPixels(const std::vector<std::uint8_t>& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        if (pixels[i] != other[i] || pixels[i + 1] != other[i + 1] || pixels[i + 2] != other[i + 2]) ++n;
      }
    return n;
  }

  skyfare::test::World world;
  std::unique_ptr<Window> window;
  Camera* camera = nullptr;
  GameObject* box = nullptr;
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(OffscreenFrame, RedBoxAtTheCentreOnBlueSky) {
  Frame();
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 180);
  EXPECT_EQ(Screen::width(), 320);
  Pixel centre = At(160, 90);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  // The sky is exactly the camera's clear colour, in every corner.
  for (auto [x, y] : {std::pair{2, 2}, std::pair{317, 2}, std::pair{2, 177}, std::pair{317, 177}}) {
    Pixel p = At(x, y);
    EXPECT_NEAR(p.r, 51, 1) << x << "," << y;
    EXPECT_NEAR(p.g, 102, 1) << x << "," << y;
    EXPECT_NEAR(p.b, 230, 1) << x << "," << y;
  }
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  EXPECT_EQ(renderer().stats().instances, 1);
}

TEST(AntiAliasingChoice, AutoIsFourSamplesOnAGraphicsCardAndOffOnASoftwareRasteriser) {
  struct Row {
    const char* renderer;
    int requested;
    int samples;
  };
  const Row rows[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", kAutoAntiAliasing, 0},
      {"softpipe", kAutoAntiAliasing, 0},
      {"SWR (LLVM 12.0.0, 256 bits)", kAutoAntiAliasing, 0},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", kAutoAntiAliasing, 0},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kAutoAntiAliasing, 4},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", kAutoAntiAliasing, 4},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", kAutoAntiAliasing, 4},
      {"", kAutoAntiAliasing, 4},
      // An explicit count stands on any renderer.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 4},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 8, 8},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 0, 0},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 2, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.renderer) + " asked " + std::to_string(row.requested));
    EXPECT_EQ(AntiAliasingFor(row.renderer, row.requested), row.samples);
  }
  EXPECT_EQ(WindowConfig{}.antiAliasing, kAutoAntiAliasing);
}

TEST_F(OffscreenFrame, AntiAliasingBlendsSlantedEdgesAndCanBeTurnedOff) {
  // A box turned about the view axis: its front face is one flat colour with slanted edges.
  box->transform().SetEulerAngles({0, 0, 30});
  const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (IsSoftwareRasteriser(name) || most >= 4) {
    EXPECT_EQ(renderer().antiAliasing() > 1, !IsSoftwareRasteriser(name)) << "the window's default on " << name;
  }
  // The fixture's window has no multisampled framebuffer: a multisampled frame is drawn offscreen.
  renderer().SetAntiAliasing(4);
  if (renderer().antiAliasing() < 2) GTEST_SKIP() << "the driver offers no multisampling";
  EXPECT_EQ(renderer().antiAliasing(), 4);
  EXPECT_FALSE(renderer().drawsIntoWindow());
  EXPECT_GT(BlendedEdgePixels(), 40) << "edge pixels mix the face and the sky";

  renderer().SetAntiAliasing(0);
  EXPECT_EQ(renderer().antiAliasing(), 1);
  EXPECT_TRUE(renderer().drawsIntoWindow()) << "nothing needs a framebuffer of our own";
  EXPECT_EQ(BlendedEdgePixels(), 0) << "without anti-aliasing every pixel is the face or the sky";

  renderer().SetAntiAliasing(64);
  EXPECT_GE(renderer().antiAliasing(), 4) << "more than the driver offers is clamped, not refused";
  window->SetFullscreen(true);
  world.Step();
  window->SetFullscreen(false);
  EXPECT_GT(BlendedEdgePixels(), 40) << "the multisampled frame follows a resize";
}

// Asked for, the samples come with the window's own framebuffer: drawn straight into it, the UI
// over it, and a screenshot reads it resolved.
TEST_F(OffscreenFrame, MultisampledWindowIsDrawnIntoAndReadResolved) {
  window.reset();
  std::string error;
  window = Window::Open(WindowConfig{.width = 320, .height = 180, .vsync = false, .antiAliasing = 4}, error);
  ASSERT_TRUE(window) << error;
  if (!renderer().drawsIntoWindow()) GTEST_SKIP() << "no multisampled window framebuffer here";
  EXPECT_EQ(renderer().antiAliasing(), 4);
  box->transform().SetEulerAngles({0, 0, 30});
  UiDrawList list;
  list.AddQuad(Rect(10, 10, 40, 30), Color(1.0f, 0.8f, 0.2f, 1.0f));
  renderer().SetExtraUi(&list);
  EXPECT_GT(BlendedEdgePixels(), 40) << "edge pixels mix the face and the sky";
  renderer().SetExtraUi(nullptr);
  EXPECT_EQ(At(30, 25).r, 255) << "the UI quad in its own colour";
}

TEST_F(OffscreenFrame, SoftShadowFadesFromItsCentreToNothingAtItsRim) {
  box->SetActive(false);
  // A 2 m plane facing the camera, about 31 pixels to its rim.
  auto& patch = world.Create("Shadow");
  patch.transform().SetEulerAngles({-90, 0, 0});
  patch.transform().SetLocalScale({0.2f, 1.0f, 0.2f});
  auto& r = patch.AddComponent<MeshRenderer>(Mesh::Plane(), Color(0, 0, 0, 0.6f));
  r.surface = MeshRenderer::Surface::SoftShadow;
  r.variant = 0.8f;
  Frame();
  const Pixel centre = At(160, 90), mid = At(178, 90), outside = At(196, 90);
  EXPECT_NEAR(centre.b, 230 * 0.4, 6) << "the colour's alpha at the centre, unlit";
  EXPECT_GT(mid.b, centre.b + 10) << "lighter towards the rim";
  EXPECT_LT(mid.b, 225);
  EXPECT_NEAR(outside.b, 230, 1) << "nothing past the rim: no hard edge";
  EXPECT_NEAR(At(160, 125).b, 230, 1);
}

// Runs of pixels along a line that differ from the wall's colour.
std::vector<std::pair<int, int>> PaneRuns(const std::vector<Pixel>& line, Pixel wall) {
  std::vector<std::pair<int, int>> runs;  // start, length
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    const Pixel p = line[static_cast<std::size_t>(i)];
    const bool pane = std::abs(p.r - wall.r) + std::abs(p.g - wall.g) + std::abs(p.b - wall.b) > 60;
    if (!pane) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == i)
      ++runs.back().second;
    else
      runs.push_back({i, 1});
  }
  return runs;
}

TEST_F(OffscreenFrame, WindowsRepeatEvenlyOnEverySideOfABuilding) {
  // A 26 x 32 m building seen face-on from 37 m at the height of its sixth storey's panes:
  // each side, turned to the camera in turn, shows the same grid of bays and storeys.
  box->transform().SetPosition({0.0f, 16.0f, 0.0f});
  box->transform().SetLocalScale({26.0f, 32.0f, 26.0f});
  auto* r = box->GetComponent<MeshRenderer>();
  r->color = Color(0.8f, 0.78f, 0.7f, 1.0f);
  r->surface = MeshRenderer::Surface::Windows;
  r->variant = 5.0f;
  camera->transform().SetPosition({0.0f, 5.56f * 3.2f, -50.0f});
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(testing::Message() << "side turned " << yaw << " degrees");
    box->transform().SetEulerAngles({0.0f, yaw, 0.0f});
    Frame();
    const Pixel wall = At(160, 140);  // the ground floor has no windows
    // Along the storey: panes of one width at one spacing, wall between and at the corners.
    std::vector<Pixel> row;
    for (int x = 110; x < 210; ++x) row.push_back(At(x, 90));
    const auto panes = PaneRuns(row, wall);
    ASSERT_GE(panes.size(), 6u);
    for (std::size_t i = 2; i + 1 < panes.size(); ++i) {
      EXPECT_NEAR(panes[i].second, panes[1].second, 1) << "pane " << i;
      EXPECT_NEAR(panes[i].first - panes[i - 1].first, panes[2].first - panes[1].first, 1) << "bay " << i;
    }
    // Up the middle of a pane: one pane a storey, none on the ground floor.
    const int column = 110 + panes[2].first + panes[2].second / 2;
    std::vector<Pixel> up;
    for (int y = 140; y >= 20; --y) up.push_back(At(column, y));
    const auto storeys = PaneRuns(up, wall);
    ASSERT_GE(storeys.size(), 6u);
    for (std::size_t i = 2; i + 1 < storeys.size(); ++i)
      EXPECT_NEAR(storeys[i].first - storeys[i - 1].first, storeys[2].first - storeys[1].first, 1) << "storey " << i;
  }
}

TEST_F(OffscreenFrame, DisabledRendererAndBoxesBehindTheCameraAreNotDrawn) {
  auto& behind = world.Create("Behind");
  behind.transform().SetPosition({0, 0, -20});
  behind.AddComponent<MeshRenderer>(Mesh::Box(), Color::Green());
  box->GetComponent<MeshRenderer>()->SetEnabled(false);
  Frame();
  Pixel centre = At(160, 90);
  EXPECT_NEAR(centre.b, 230, 1);
  EXPECT_EQ(renderer().stats().instances, 0);
  EXPECT_EQ(renderer().stats().culled, 1);
}

TEST_F(OffscreenFrame, ManyBoxesShareOneInstancedDraw) {
  for (int i = 0; i < 50; ++i) {
    auto& b = world.Create("B");
    int column = i % 10, row = i / 10;
    b.transform().SetPosition({static_cast<float>(column) - 5.0f, static_cast<float>(row) - 2.0f, 10.0f});
    b.AddComponent<MeshRenderer>(Mesh::Box(), Color::Gray());
  }
  auto& ball = world.Create("Ball");
  ball.transform().SetPosition({2, 0, 0});
  ball.AddComponent<MeshRenderer>(Mesh::Sphere(), Color::Yellow());
  Frame();
  EXPECT_EQ(renderer().stats().instances, 52);
  EXPECT_EQ(renderer().stats().drawCalls, 2);  // one per mesh kind
}

// A fine and a coarse renderer at one position with one switch distance: exactly one of them is
// drawn at any distance, the fine one nearer.
TEST_F(OffscreenFrame, LevelsOfDetailSwitchAtOneDistanceWithNeitherOverlapNorGap) {
  auto& fine = *box->GetComponent<MeshRenderer>();
  fine.maxDistance = 8.0f;
  auto& coarse = box->AddComponent<MeshRenderer>(Mesh::Box(), Color::Green());
  coarse.minDistance = 8.0f;
  for (float distance : {2.0f, 7.99f, 8.0f, 8.01f, 30.0f}) {
    camera->transform().SetPosition({0, 0, -distance});
    Frame();
    const Pixel centre = At(160, 90);
    EXPECT_EQ(renderer().stats().instances, 1) << distance;
    EXPECT_EQ(renderer().stats().culled, 1) << distance;
    if (distance < 8.0f) {
      EXPECT_GT(centre.r, centre.g) << "fine (red) at " << distance;
    } else {
      EXPECT_GT(centre.g, centre.r) << "coarse (green) at " << distance;
    }
  }
}

// The shared round shapes take fewer sides as they shrink on screen (here a 180-pixel-high view
// of 60 degrees: 156 pixels a metre at one metre, measured at the bounding sphere's near side),
// and their full detail close up.
TEST_F(OffscreenFrame, RoundShapesLoseSidesOnlyWhereTheyLookSmall) {
  box->GetComponent<MeshRenderer>()->SetEnabled(false);
  auto& ball = world.Create("Ball");
  auto& round = ball.AddComponent<MeshRenderer>(Mesh::Sphere(), Color::Yellow());
  const auto triangles = [](const std::shared_ptr<const Mesh>& m) {
    return static_cast<long long>(m->indices().size() / 3);
  };
  struct Case {
    std::shared_ptr<const Mesh> mesh;
    float distance;   // from the camera to the shape's centre
    long long drawn;  // triangles
  };
  const Case cases[] = {
      {Mesh::Sphere(), 2.0f, triangles(Mesh::Sphere())},         // 0.5 m radius: 69 pixels
      {Mesh::Sphere(), 4.0f, triangles(Mesh::Sphere(8, 16))},    // 25 pixels
      {Mesh::Sphere(), 40.0f, triangles(Mesh::Sphere(4, 8))},    // 2 pixels
      {Mesh::Cylinder(), 2.0f, triangles(Mesh::Cylinder())},     // 100 pixels
      {Mesh::Cylinder(), 10.0f, triangles(Mesh::Cylinder(12))},  // 9 pixels
      {Mesh::Capsule(), 2.0f, triangles(Mesh::Capsule())},
  };
  for (const Case& c : cases) {
    round.mesh = c.mesh;
    camera->transform().SetPosition({0, 0, -c.distance});
    Frame();
    EXPECT_EQ(renderer().stats().triangles, c.drawn) << c.mesh->name << " at " << c.distance << " m";
    const Pixel centre = At(160, 90);
    EXPECT_GT(centre.r, 100) << "still drawn: " << c.mesh->name << " at " << c.distance << " m";
  }
  // A shape made with its own number of sides keeps it.
  round.mesh = Mesh::Sphere(6, 10);
  Frame();
  EXPECT_EQ(renderer().stats().triangles, triangles(Mesh::Sphere(6, 10)));
}

// Wholly past the fog's end a box is the fog's colour; when the sky is that colour too it is not
// drawn at all, and when the sky differs it still shows as a fog-coloured shape.
TEST_F(OffscreenFrame, BoxesWhollyInTheFogAreSkippedOnlyWhereTheSkyIsTheFog) {
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.6f, 0.7f, 0.8f, 1.0f);
  RenderSettings::fogStartDistance = 5.0f;
  RenderSettings::fogEndDistance = 20.0f;
  struct Case {
    float z;  // the camera stands at -5; the box's bounding sphere has a radius of 0.87 m
    bool fogSky;
    int drawn;
  };
  for (const Case& c : {Case{14.0f, true, 1}, Case{16.5f, true, 0}, Case{16.5f, false, 1}}) {
    box->transform().SetPosition({0, 0, c.z});
    camera->clearColor = c.fogSky ? RenderSettings::fogColor : kSky;
    Frame();
    EXPECT_EQ(renderer().stats().instances, c.drawn) << c.z << (c.fogSky ? " fog sky" : " blue sky");
    const Pixel centre = At(160, 90);
    if (c.z > 15.0f) {
      EXPECT_NEAR(centre.b, 204, 1) << "the fog's colour either way";
    }
  }
}

// One mesh of two differently coloured triangles, drawn by a white and by a half-grey renderer:
// each triangle keeps its colour, scaled by the renderer's.
TEST_F(OffscreenFrame, VertexColoursTintTheirOwnPiecesOfOneMesh) {
  // Lit by a white ambient alone, a colour shows as it is.
  RenderSettings::ambientLight = Color::White();
  GameObject::Find("Sun")->SetActive(false);
  box->GetComponent<MeshRenderer>()->SetEnabled(false);
  const std::vector<Vector3> v = {{-2, -1, 0}, {-2, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {2, -1, 0}};
  const std::vector<Vector3> n(6, Vector3(0, 0, -1));
  const Color red(1, 0, 0, 1), green(0, 1, 0, 1);
  auto mesh = Mesh::Create(v, {0, 1, 2, 3, 4, 5}, n, {red, red, red, green, green, green});
  auto& pieces = world.Create("Pieces");
  auto& renderer = pieces.AddComponent<MeshRenderer>(std::move(mesh), Color::White());
  for (float scale : {1.0f, 0.5f}) {
    renderer.color = Color(scale, scale, scale, 1.0f);
    Frame();
    const Pixel left = At(113, 74), right = At(176, 74);
    EXPECT_NEAR(left.r, 255 * scale, 3) << scale;
    EXPECT_LT(left.g, 3) << scale;
    EXPECT_NEAR(right.g, 255 * scale, 3) << scale;
    EXPECT_LT(right.r, 3) << scale;
  }
}

TEST_F(OffscreenFrame, TextLabelChangesPixelsWhereItStands) {
  Frame();
  std::vector<std::uint8_t> before = pixels;
  UiDrawList list;
  Rect label(20, 120, 200, 40);  // upper left, clear of the box
  list.AddText(label, "Skyfare 123", 28, Color::White(), TextAnchor::MiddleLeft);
  renderer().SetExtraUi(&list);
  Frame();
  renderer().SetExtraUi(nullptr);
  int inside = DifferingPixels(before, 20, 120, 220, 160);
  EXPECT_GT(inside, 150) << "the glyphs cover part of their rectangle";
  EXPECT_EQ(DifferingPixels(before, 0, 0, w, 110), 0) << "nothing changes below the label";
  // Some pixels inside the label are (nearly) pure white glyph cores.
  int white = 0;
  for (int y = 120; y < 160; ++y)
    for (int x = 20; x < 220; ++x) white += At(x, y).r > 240 && At(x, y).b > 240 && At(x, y).g > 240;
  EXPECT_GT(white, 30);
}

// The atlas keeps no copy of its texture on the CPU: a line placed again after the atlas filled
// up and started afresh looks as it did, with nothing of the lines before it in its padding (a
// size between whole pixels stretches the bitmap, so the filter reads past the box's edge).
TEST_F(OffscreenFrame, TextLooksTheSameAfterTheUiAtlasStartsAfresh) {
  UiDrawList list;
  list.AddText(Rect(20, 120, 200, 40), "Skyfare 123", 27.6f, Color::White(), TextAnchor::MiddleLeft);
  renderer().SetExtraUi(&list);
  Frame();
  const std::vector<std::uint8_t> first = pixels;
  const detail::UiAtlas& atlas = renderer().uiPass().atlas();
  // Large numbers outside the window overflow the atlas's first height in one frame: it grows
  // and the line, placed after them, is drawn in that same frame.
  UiDrawList filler;
  auto fill = [&](int frame) {
    filler = UiDrawList();
    for (int i = 0; i < 8; ++i)
      filler.AddText(Rect(400, 0, 2000, 300), std::to_string(1000 + frame * 8 + i), 250, Color::White(),
                     TextAnchor::MiddleLeft);
    filler.AddText(Rect(20, 120, 200, 40), "Skyfare 123", 27.6f, Color::White(), TextAnchor::MiddleLeft);
  };
  fill(0);
  renderer().SetExtraUi(&filler);
  Frame();
  EXPECT_GT(atlas.height(), detail::UiAtlas::kStartHeight);
  EXPECT_EQ(DifferingPixels(first, 0, 0, w, h), 0) << "the line placed after the overflow";
  // More of them grow it to its full size and restart it; the line comes back onto texels that
  // held other lines.
  for (int frame = 1; atlas.resets() == 0 && frame < 40; ++frame) {
    fill(frame);
    Frame();
  }
  ASSERT_GT(atlas.resets(), 0u) << "the filler did not fill the atlas";
  EXPECT_EQ(atlas.height(), detail::UiAtlas::kSize);
  renderer().SetExtraUi(&list);
  Frame();
  renderer().SetExtraUi(nullptr);
  EXPECT_EQ(DifferingPixels(first, 0, 0, w, h), 0);
}

// The same through the UI system: a Text on a canvas laid out on the 1280x720 reference and
// scaled to this 320x180 window.
TEST_F(OffscreenFrame, CanvasTextIsDrawnScaledToTheWindow) {
  auto& canvas = world.Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto& label = world.Create("Label", &canvas.transform());
  label.AddComponent<RectTransform>().Place({0, 0}, {140, 520}, {1000, 160});  // window x 35..285, y 130..170
  auto& text = label.AddComponent<Text>("Hello Skyfare");
  text.fontSize = 120;
  text.color = Color::White();
  text.alignment = TextAnchor::MiddleCenter;
  label.SetActive(false);
  Frame();
  std::vector<std::uint8_t> before = pixels;
  label.SetActive(true);
  Frame();
  EXPECT_GT(DifferingPixels(before, 35, 130, 285, 170), 200);
  EXPECT_EQ(DifferingPixels(before, 0, 0, w, 125), 0);
}

TEST_F(OffscreenFrame, UiQuadsClipAndTint) {
  UiDrawList list;
  list.AddQuad(Rect(0, 0, 100, 100), Color(0, 1, 0, 1), nullptr, Rect(0, 0, 50, 50));
  renderer().SetExtraUi(&list);
  Frame();
  renderer().SetExtraUi(nullptr);
  Pixel in = At(25, 25), out = At(75, 75);
  EXPECT_EQ(in.g, 255);
  EXPECT_EQ(in.r, 0);
  EXPECT_NEAR(out.b, 230, 1) << "outside the clip rectangle the sky shows";
}

TEST_F(OffscreenFrame, SpriteDrawsTexturePixelsInTheWorld) {
  auto tex = std::make_shared<Texture>(4, 4, Color(1, 1, 0, 1));
  auto& go = world.Create("Sprite");
  go.transform().SetPosition({0, 0, -1});                                 // in front of the box
  auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(tex, 4.0f));  // 1x1 world units
  sr.color = Color(1, 1, 1, 1);
  Frame();
  Pixel centre = At(160, 90);
  EXPECT_GT(centre.r, 240);
  EXPECT_GT(centre.g, 240);
  EXPECT_LT(centre.b, 20);
  EXPECT_EQ(renderer().stats().sprites, 1);
}

TEST_F(OffscreenFrame, DebugLinesDrawOverTheSky) {
  // A horizontal line across the view, above the box, held for a second.
  DebugDraw::Line({-4, 1.5f, 0}, {4, 1.5f, 0}, Color::Green(), 1.0f);
  Frame();
  EXPECT_GE(renderer().stats().debugLines, 1);
  int green = 0;
  for (int y = 0; y < h; ++y) green += At(40, y).g > 200 && At(40, y).r < 60;
  EXPECT_GE(green, 1);
  DebugDraw::Clear();
}

// A frame of UI alone skips the multisampled buffer: it must show what the multisampled path
// shows for the same clear and UI, and the window must show the frame pixel for pixel.
TEST_F(OffscreenFrame, UiAloneMatchesTheMultisampledFrameAndTheWindowShowsIt) {
  renderer().SetAntiAliasing(4);
  engine::Object::Destroy(*box);
  world.Step();  // the box goes at the end of this frame
  UiDrawList list;
  list.AddQuad(Rect(40, 40, 120, 60), Color(1.0f, 0.8f, 0.2f, 0.7f));
  list.AddText(Rect(20, 120, 200, 40), "Skyfare 123", 28, Color::White(), TextAnchor::MiddleLeft);
  renderer().SetExtraUi(&list);
  Frame();
  const std::vector<std::uint8_t> uiAlone = pixels;
  EXPECT_EQ(At(300, 10).b, 230) << "the clear colour reaches the plain frame";

  // A box behind the camera: the frame takes the geometry path and draws nothing of it.
  auto& behind = world.Create("Behind");
  behind.transform().SetPosition({0, 0, -20});
  behind.AddComponent<MeshRenderer>(Mesh::Box(), Color::Green());
  Frame();
  renderer().SetExtraUi(nullptr);
  EXPECT_EQ(DifferingPixels(uiAlone, 0, 0, w, h), 0);
  renderer().BlitToWindow(w, h);
  std::vector<std::uint8_t> shown(pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  EXPECT_EQ(DifferingPixels(shown, 0, 0, w, h), 0) << "the window shows the frame unflipped, unscaled";
}

TEST_F(OffscreenFrame, DrawOnlyMeshIsFreedOnTheCpuOnceUploadedAndStillDrawn) {
  // The box's own front face as a custom mesh: two triangles facing the camera.
  std::vector<Vector3> v{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}};
  auto mesh = Mesh::Create(v, {0, 2, 1, 0, 3, 2}, std::vector<Vector3>(4, Vector3::Back()));
  mesh->drawOnly = true;
  box->GetComponent<MeshRenderer>()->mesh = mesh;
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    EXPECT_GT(At(160, 90).r, 120) << "frame " << frame;
    EXPECT_LT(At(160, 90).b, 40) << "frame " << frame;
  }
  EXPECT_TRUE(mesh->vertices().empty());
  EXPECT_TRUE(mesh->indices().empty());
  EXPECT_EQ(mesh->boundsMax().y, 0.5f) << "bounds stay for culling";
}

TEST_F(OffscreenFrame, ScreenshotWritesAPng) {
  skyfare::test::TempDir dir;
  Frame();
  std::string file = dir.File("shots/frame.png");
  ASSERT_TRUE(window->SaveScreenshot(file));
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
  if (const char* keep = std::getenv("SKYFARE_KEEP_SCREENSHOT")) window->SaveScreenshot(keep);
}

// Drawn into the window, the frame lives in a back buffer the swap hands away: a screenshot
// after it (--screenshot, a script's) must still give the frame shown, on either path.
TEST_F(OffscreenFrame, ScreenshotAfterTheSwapIsTheFrameShown) {
  for (int samples : {0, 4}) {
    SCOPED_TRACE(samples);
    renderer().SetAntiAliasing(samples);
    UiDrawList list;
    list.AddText(Rect(20, 20, 200, 40), "Fare 42", 28, Color::White(), TextAnchor::MiddleLeft);
    renderer().SetExtraUi(&list);
    Frame();
    const std::vector<std::uint8_t> drawn = pixels;
    window->Present();
    // What a swap may leave: anything but the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(window->ReadPixels(pixels, w, h));
    EXPECT_EQ(DifferingPixels(drawn, 0, 0, w, h), 0);
    renderer().SetExtraUi(nullptr);
  }
}

}  // namespace
