#include "game/scenes/SceneKit.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/World.h"

using namespace engine;
namespace Kit = Vesk::Kit;
using skyfare::test::World;

namespace {

// Where a ray from far away first meets the prop's collider, along `direction`.
float HitAlong(Vector3 from, Vector3 direction) {
  auto hit = Physics::Raycast(from, direction, 100.0f);
  return hit ? hit->distance : -1.0f;
}

struct ShapeCase {
  Kit::Shape shape;
  Vector3 scale;
  // The mesh's half size along y and x once scaled: where the collider must stop a ray.
  float halfHeight;
  float halfWidth;
};

// Mesh and collider come as a pair: a ray meets the collider where the mesh is drawn.
TEST(SceneKit, EachShapesColliderFitsItsMesh) {
  const ShapeCase cases[] = {
      {Kit::Shape::Box, {2.0f, 3.0f, 4.0f}, 1.5f, 1.0f},
      {Kit::Shape::Sphere, {2.0f, 2.0f, 2.0f}, 1.0f, 1.0f},
      {Kit::Shape::Capsule, {1.0f, 1.0f, 1.0f}, 1.0f, 0.5f},
      {Kit::Shape::Cylinder, {2.0f, 1.0f, 2.0f}, 1.0f, 1.0f},
  };
  for (const ShapeCase& c : cases) {
    World w;
    const Vector3 at{3.0f, 5.0f, -2.0f};
    auto& prop = Kit::Prop({.shape = c.shape, .position = at, .scale = c.scale});
    w.Step();
    const auto* renderer = prop.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NEAR(renderer->mesh->boundsMax().y * c.scale.y, c.halfHeight, 1e-4f) << int(c.shape);
    EXPECT_NEAR(renderer->mesh->boundsMax().x * c.scale.x, c.halfWidth, 1e-4f) << int(c.shape);
    EXPECT_NEAR(HitAlong(at + Vector3(0, 20, 0), Vector3::Down()), 20.0f - c.halfHeight, 1e-3f) << int(c.shape);
    EXPECT_NEAR(HitAlong(at + Vector3(20, 0, 0), Vector3::Left()), 20.0f - c.halfWidth, 1e-3f) << int(c.shape);
  }
}

TEST(SceneKit, PropOptionsAndParentPlacement) {
  World w;
  auto& parent = Kit::Prop({.name = "Base", .position = {10.0f, 0.0f, 0.0f}, .collider = false});
  auto& child = Kit::Prop({.name = "Top", .parent = &parent.transform(), .position = {0.0f, 2.0f, 0.0f}});
  EXPECT_EQ(child.transform().position(), Vector3(10.0f, 2.0f, 0.0f));
  EXPECT_EQ(parent.GetComponent<Collider>(), nullptr);

  auto& ghost = Kit::Prop({.name = "Zone", .trigger = true, .visible = false});
  ASSERT_NE(ghost.GetComponent<Collider>(), nullptr);
  EXPECT_TRUE(ghost.GetComponent<Collider>()->isTrigger());
  EXPECT_EQ(ghost.GetComponent<MeshRenderer>(), nullptr);

  auto& person = Kit::Prop({.name = "Walker", .layer = "Characters"});
  EXPECT_EQ(person.layer(), LayerMask::NameToLayer("Characters"));
  auto& lost = Kit::Prop({.name = "Lost", .layer = "NoSuchLayer"});
  EXPECT_EQ(lost.layer(), 0);
  EXPECT_EQ(w.CountLogs("no layer named 'NoSuchLayer'"), 1);
}

// The widgets the UI tests lean on: a button's caption is a child label filling it and leaves
// the click to the button; a panel without a colour draws nothing.
TEST(SceneKit, ButtonCaptionAndPanels) {
  World w;
  auto& canvas = Kit::Canvas();
  auto& button = Kit::Button({.name = "Play", .parent = &canvas.transform(), .caption = {.text = "PLAY"}});
  const Text* caption = button.GetComponentInChildren<Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "PLAY");
  EXPECT_EQ(caption->gameObject().name, "PlayLabel");
  EXPECT_FALSE(caption->raycastTarget);
  EXPECT_EQ(caption->GetComponent<RectTransform>()->anchorMax, Vector2(1.0f, 1.0f));
  EXPECT_EQ(Kit::Button({.parent = &canvas.transform()}).GetComponentInChildren<Text>(), nullptr);

  EXPECT_EQ(Kit::Panel({.parent = &canvas.transform()}).GetComponent<Image>(), nullptr);
  auto& glass = Kit::Panel({.parent = &canvas.transform(), .color = Color::White(), .raycastTarget = false});
  EXPECT_FALSE(glass.GetComponent<Image>()->raycastTarget);
}

}  // namespace
