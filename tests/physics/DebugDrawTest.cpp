/*
 * Checks that debug lines are recorded while an engine exists, expire after their duration, and
 * can be produced from shapes and colliders. A World supplies the engine, and its steps, 1/64 s
 * each, age the lines.
 */
#include "engine/physics/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "physics/PhysicsTestKit.h"

using engine::Color;
using engine::DebugDraw;
using engine::Vector3;
using skyfare::test::StaticBox;
using skyfare::test::World;

namespace {

TEST(DebugDraw, LinesLastTheirDurationOrTheirFrame) {
  DebugDraw::Line({0, 0, 0}, {1, 0, 0});  // no engine: nothing happens
  World w;
  EXPECT_TRUE(DebugDraw::Lines().empty());
  DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::Red());
  DebugDraw::Ray({0, 1, 0}, {0, 0, 2}, Color::Green(), 0.1f);
  ASSERT_EQ(DebugDraw::Lines().size(), 2u);
  // A ray stores its end point, origin plus direction: (0,1,0) + (0,0,2).
  EXPECT_EQ(DebugDraw::Lines()[1].to, Vector3(0, 1, 2));
  w.Step();
  ASSERT_EQ(DebugDraw::Lines().size(), 1u) << "a zero-duration line lasts through its own frame";
  EXPECT_EQ(DebugDraw::Lines()[0].color, Color::Green());
  w.Step(5);  // 6/64 s < 0.1 s
  EXPECT_EQ(DebugDraw::Lines().size(), 1u);
  w.Step();  // 7/64 s
  EXPECT_TRUE(DebugDraw::Lines().empty());

  // A box has twelve edges, hence twelve lines.
  DebugDraw::WireBox({0, 0, 0}, {1, 2, 3});
  EXPECT_EQ(DebugDraw::Lines().size(), 12u);
  DebugDraw::Clear();
  DebugDraw::WireSphere({0, 0, 0}, 1.0f);
  for (const auto& line : DebugDraw::Lines()) EXPECT_NEAR(line.from.magnitude(), 1.0f, 1e-5f);
}

TEST(DebugDraw, ColliderWireframesAreRecordedWhileAskedFor) {
  World w;
  StaticBox(w, "Crate", {0, 0.5f, 0});
  w.Step();
  EXPECT_TRUE(DebugDraw::Lines().empty());
  engine::Physics::SetDebugDrawColliders(true);
  w.Step();
  EXPECT_GE(DebugDraw::Lines().size(), 12u);
  for (const auto& line : DebugDraw::Lines()) {
    // A centre of 0.5 with a tolerance of 0.5 accepts heights from 0 to 1, the crate's vertical
    // extent.
    EXPECT_NEAR(line.from.y, 0.5f, 0.5f + 1e-4f);
    EXPECT_NEAR(line.to.y, 0.5f, 0.5f + 1e-4f);
  }
  engine::Physics::SetDebugDrawColliders(false);
  w.Step();
  EXPECT_TRUE(DebugDraw::Lines().empty());
}

}  // namespace
