/*
 * Checks how sprites are scaled to a size in pixels and how a panel shifts the sorting orders
 * below it. A CustomSprite measures its renderer's sprite during a frame and later scales from
 * that stored measurement, so the tests step the world before they resize. The ExtensionMethods
 * calls reach the CustomSprite through the renderer and log an error if there is no enabled one.
 * The depth manager does its work during frames too, and the test steps several to show that it
 * acts once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "presentation/CustomSprite.h"
#include "presentation/ExtensionMethods.h"
#include "presentation/PanelDepthManager.h"
#include "support/World.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;
using skyfare::test::World;
using Vesk::CustomSprite;
using Vesk::ExtensionMethods;

namespace {

// The texture size is in pixels and 100 is the number of pixels per world unit.
std::shared_ptr<engine::Sprite> SpriteOf(int w, int h) {
  return engine::Sprite::Create(std::make_shared<engine::Texture>(w, h), 100.0f);
}

struct SpriteSizing : ::testing::Test {
  World w;
  GameObject& go = w.Create("Sprite");
  // 1.28 x 0.64 world units.
  SpriteRenderer& renderer = go.AddComponent<SpriteRenderer>(SpriteOf(128, 64));
  CustomSprite& sprite = go.AddComponent<CustomSprite>();
};

TEST_F(SpriteSizing, MeasuresInPixelsAndScalesToARequestedSize) {
  w.Step();
  EXPECT_FLOAT_EQ(sprite.s_width, 128.0f);
  EXPECT_FLOAT_EQ(sprite.s_height, 64.0f);
  ExtensionMethods::MakeCustomPixel(renderer, 256.0f, 32.0f);
  // The scale is requested size over measured size: 256 / 128 = 2 and 32 / 64 = 0.5, with z left
  // at 1.
  EXPECT_EQ(go.transform().localScale(), (Vector3{2.0f, 0.5f, 1.0f}));

  ExtensionMethods::MakePixelPerfect(renderer);
  EXPECT_EQ(go.transform().localScale(), (Vector3{1.0f, 1.0f, 1.0f}));
  // Pixel-perfect sizing also replaces the 256 x 32 requested before with the sprite's own size.
  EXPECT_EQ(sprite.customPixelVector, (engine::Vector2{128.0f, 64.0f}));
}

TEST_F(SpriteSizing, ASwappedSpriteIsMeasuredFromTheNextFrame) {
  w.Step();
  renderer.sprite = SpriteOf(64, 64);
  sprite.PixelPerfect();  // still measured at 128 x 64
  // The new sprite is 64 wide but the stored width is still 128, so x becomes 64 / 128 = 0.5. The
  // heights are equal, which leaves y at 1.
  EXPECT_EQ(go.transform().localScale(), (Vector3{0.5f, 1.0f, 1.0f}));
  w.Step();
  sprite.PixelPerfect();
  EXPECT_EQ(go.transform().localScale(), (Vector3{1.0f, 1.0f, 1.0f}));
}

TEST_F(SpriteSizing, NothingMeasuredLeavesTheScaleAlone) {
  // A scale other than 1 makes an unwanted reset to 1 visible.
  go.transform().SetLocalScale({3.0f, 3.0f, 3.0f});
  sprite.customPixelVector = {256.0f, 32.0f};
  sprite.CustomPixel();  // before the first frame
  EXPECT_EQ(go.transform().localScale(), (Vector3{3.0f, 3.0f, 3.0f}));
  renderer.sprite = nullptr;
  w.Step();
  sprite.PixelPerfect();  // no sprite at all
  EXPECT_EQ(go.transform().localScale(), (Vector3{3.0f, 3.0f, 3.0f}));
}

TEST_F(SpriteSizing, WithoutAnEnabledCustomSpriteOnlyTheErrorLine) {
  w.Step();
  sprite.SetEnabled(false);
  GameObject& plain = w.Create("Plain");
  SpriteRenderer& bare = plain.AddComponent<SpriteRenderer>(SpriteOf(10, 10));
  ExtensionMethods::MakePixelPerfect(renderer);
  ExtensionMethods::MakeCustomPixel(bare, 20.0f, 20.0f);
  // A disabled component and an absent one are treated alike, so each call adds one line.
  EXPECT_EQ(w.CountLogs("error: No Custom Sprite Component Found.."), 2);
  EXPECT_EQ(go.transform().localScale(), (Vector3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(sprite.customPixelVector, (engine::Vector2{0.0f, 0.0f}));
}

TEST(PanelDepth, ShiftsEveryRendererAndCanvasUnderThePanelOnceInHundreds) {
  World w;
  GameObject& panel = w.Create("Panel");
  GameObject& hidden = w.Create("Hidden", &panel.transform());
  GameObject& deep = w.Create("Deep", &hidden.transform());
  // The inactive branch must be shifted as well, including the renderer one level further down.
  hidden.SetActive(false);
  auto& top = panel.AddComponent<SpriteRenderer>();
  top.sortingOrder = 1;
  auto& inner = deep.AddComponent<SpriteRenderer>();
  inner.sortingOrder = 2;
  auto& canvas = hidden.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 4;
  auto& outside = w.Create("Outside").AddComponent<SpriteRenderer>();
  auto& depth = panel.AddComponent<Vesk::PanelDepthManager>();
  depth.SpriteRenderer_Depth_Offset = 3;
  depth.Canvas_Depth_Offset = 5;
  depth.inHundreds = true;
  // More than one frame is needed to catch a repeated shift: the first adds 3 * 100 to 1 for 301,
  // and another would push it past that.
  w.Step(3);
  EXPECT_EQ(top.sortingOrder, 301);
  EXPECT_EQ(inner.sortingOrder, 302);
  EXPECT_EQ(canvas.sortingOrder, 504);
  EXPECT_EQ(outside.sortingOrder, 0);
  // The multiplication by 100 is stored in the public field, so after the shift it no longer holds
  // the 3 that was set.
  EXPECT_EQ(depth.SpriteRenderer_Depth_Offset, 300);
}

}  // namespace
