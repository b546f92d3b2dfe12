/*
 * Checks the sphere query and the debug drawing of TarnTools in a small test world. Colliders are
 * placed through a shared fixture and the world is stepped before Sensor is asked about spheres
 * whose overlaps can be worked out by hand. The drawing test instead reads back the lines that
 * DrawCrossMark leaves in DebugDraw's static list.
 */
#include <gtest/gtest.h>

#include "engine/physics/DebugDraw.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "support/World.h"
#include "tools/TarnTools.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;
using Vesk::TarnTools;

class TarnToolsPhysicsTest : public ::testing::Test {
 protected:
  // A sphere collider of radius 0.5 at `position`, on a child of a parent tagged `parentTag`
  // (or on a root object when the tag is empty).
  GameObject& Ball(Vector3 position, const std::string& parentTag, int layer = 0) {
    engine::Transform* parent = nullptr;
    if (!parentTag.empty()) {
      GameObject& holder = world.Create("Holder");
      holder.SetTag(parentTag);
      parent = &holder.transform();
    }
    GameObject& ball = world.Create("Ball", parent);
    ball.transform().SetPosition(position);
    ball.SetLayer(layer);
    ball.AddComponent<engine::SphereCollider>();
    return ball;
  }

  skyfare::test::World world;
};

TEST_F(TarnToolsPhysicsTest, SensorAsksWhetherTheFirstHitsParentHasTheTag) {
  // The two radii of 0.5 add up to a reach of 1.0, so a centre 0.8 away overlaps and one 5 away
  // does not. Layer 8 is selected by the mask 1 << 8 and missed by 1 << 9.
  Ball({0, 0, 0}, "Player", 8);
  world.Step();

  EXPECT_TRUE(TarnTools::Sensor(Vector3{0.8f, 0, 0}, 0.5f, LayerMask::kEverything, "Player"));
  EXPECT_FALSE(
      TarnTools::Sensor(Vector3{0.8f, 0, 0}, 0.5f, LayerMask::kEverything, "player"));  // tags are exact
  EXPECT_FALSE(TarnTools::Sensor(Vector3{5, 0, 0}, 0.5f, LayerMask::kEverything, "Player"));  // no hit
  EXPECT_FALSE(TarnTools::Sensor(Vector3{0, 0, 0}, 1.0f, 1 << 9, "Player"));                  // other layer
  EXPECT_TRUE(TarnTools::Sensor(Vector3{0, 0, 0}, 1.0f, 1 << 8, "Player"));

  GameObject& probe = world.Create("Probe");
  probe.transform().SetPosition({0, 0.9f, 0});
  EXPECT_TRUE(TarnTools::Sensor(probe.transform(), 0.5f, LayerMask::kEverything, "Player"));
  probe.transform().SetPosition({0, 9, 0});
  EXPECT_FALSE(TarnTools::Sensor(probe.transform(), 0.5f, LayerMask::kEverything, "Player"));
}

TEST_F(TarnToolsPhysicsTest, SensorExaminesOnlyTheFirstCollider) {
  Ball({0, 0, 0}, "Untagged");   // made first, so listed first
  Ball({0.5f, 0, 0}, "Player");  // overlaps the sphere too, but is not examined
  Ball({10, 0, 0}, "");          // a root object: its parent is missing
  Ball({10.5f, 0, 0}, "Player");
  world.Step();

  EXPECT_FALSE(TarnTools::Sensor(Vector3{0.25f, 0, 0}, 1.0f, LayerMask::kEverything, "Player"));
  // The reach is 1.1 here: the ball at 0.5 is 1.0 away and overlaps, the one at 0 is 1.5 away and
  // does not, so the tagged ball comes first.
  EXPECT_TRUE(TarnTools::Sensor(Vector3{1.5f, 0, 0}, 0.6f, LayerMask::kEverything, "Player"));
  EXPECT_FALSE(TarnTools::Sensor(Vector3{10.25f, 0, 0}, 1.0f, LayerMask::kEverything, "Player"));
}

TEST_F(TarnToolsPhysicsTest, CrossMarkDrawsForwardUpRightInOrder) {
  GameObject& go = world.Create("Marker");
  go.transform().SetEulerAngles({0, 90, 0});  // forward +x, up +y, right -z
  // The list is static, so lines left from earlier drawing would upset both the count and the
  // indices.
  engine::DebugDraw::Clear();

  const Color col{0.2f, 0.4f, 0.6f, 1};
  TarnTools::DrawCrossMark({1, 2, 3}, go.transform(), col, 4);

  const auto lines = engine::DebugDraw::Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Size 4 reaches 2 to either side of (1, 2, 3), and a line starts at its negative end. Right is
  // -z, so the third runs from z = 5 to z = 1.
  const Vector3 expected[3][2] = {{{-1, 2, 3}, {3, 2, 3}}, {{1, 0, 3}, {1, 4, 3}}, {{1, 2, 5}, {1, 2, 1}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].color, col);
    for (int end = 0; end < 2; ++end) {
      const Vector3 actual = end == 0 ? lines[i].from : lines[i].to;
      EXPECT_NEAR(actual.x, expected[i][end].x, 1e-5f);
      EXPECT_NEAR(actual.y, expected[i][end].y, 1e-5f);
      EXPECT_NEAR(actual.z, expected[i][end].z, 1e-5f);
    }
  }
}

}  // namespace
