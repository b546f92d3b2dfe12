#include "game/city/CityPlan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "game/city/CityBuilder.h"
#include "support/World.h"

using namespace engine;

namespace {

Vesk::CityLayout SmallCity(int seed = 7) {
  Vesk::CityLayout l;
  l.seed = seed;
  l.blocksX = 6;
  l.blocksZ = 6;
  l.riverRow = 3;
  l.bridges = {1, 4};
  l.districts = {{"Core", "towers", 0, 0, 2, 2}, {"Green", "park", 4, 4, 4, 4}, {"Square", "plaza", 5, 0, 5, 0}};
  return l;
}

bool SameBoxes(const Vesk::CityPlan& a, const Vesk::CityPlan& b) {
  if (a.boxes().size() != b.boxes().size()) return false;
  for (std::size_t i = 0; i < a.boxes().size(); ++i) {
    const auto& x = a.boxes()[i];
    const auto& y = b.boxes()[i];
    if (x.centre != y.centre || x.size != y.size || x.kind != y.kind) return false;
  }
  return true;
}

TEST(CityPlan, TheSameLayoutGrowsTheSameCityAndAnotherSeedAnother) {
  const auto a = Vesk::CityPlan::Generate(SmallCity());
  EXPECT_TRUE(SameBoxes(a, Vesk::CityPlan::Generate(SmallCity())));
  EXPECT_FALSE(SameBoxes(a, Vesk::CityPlan::Generate(SmallCity(8))));
}

TEST(CityPlan, EveryIntersectionIsReachableAndTheRiverIsCrossedOnlyOnBridges) {
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  const auto& roads = plan.roads();
  ASSERT_GT(roads.nodeCount(), 0);
  for (int n = 1; n < roads.nodeCount(); ++n) ASSERT_FALSE(roads.Path(0, n).empty()) << "node " << n;

  // Only bridge streets have intersections on the river.
  const float river = plan.RiverZ();
  int onRiver = 0;
  for (int n = 0; n < roads.nodeCount(); ++n) {
    const Vector3 p = roads.position(n);
    if (std::abs(p.z - river) >= plan.layout().riverWidth * 0.5f) continue;
    ++onRiver;
    EXPECT_TRUE(std::abs(p.x - plan.StreetX(1)) < 0.01f || std::abs(p.x - plan.StreetX(4)) < 0.01f)
        << "a road crosses the river at x " << p.x;
  }
  EXPECT_EQ(onRiver, 2);
}

TEST(CityPlan, StopsStandOnThePavementBesideTheirRoad) {
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  const float kerb = plan.layout().kerbHeight;
  for (auto side : {Vesk::BlockSide::North, Vesk::BlockSide::East, Vesk::BlockSide::South, Vesk::BlockSide::West}) {
    const Vector3 stop = plan.StopPosition(2, 4, side);
    const Vector3 road = plan.KerbsideRoad(2, 4, side);
    EXPECT_NEAR(plan.GroundHeight(stop.x, stop.z), kerb, 0.01f);
    EXPECT_NEAR(plan.GroundHeight(road.x, road.z), 0.0f, 0.01f);
    EXPECT_LT(Vector3::Distance(stop, road), plan.layout().pavementWidth + plan.layout().roadWidth);
  }
}

// What the planner believes about the floor is what a ray finds in the built scene.
TEST(CityPlan, TheBuiltCollidersMatchThePlannedGround) {
  skyfare::test::World w;
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  SceneManager::AddExtra("CityPlanTest", [&plan] { Vesk::BuildCity(plan); });
  w.engine().LoadSceneNow("CityPlanTest");
  w.Step();

  int samples = 0;
  // Odd offsets keep the samples off the exact edges of slabs and kerbs.
  for (float x = -plan.halfExtentX() + 5.37f; x < plan.halfExtentX(); x += 23.0f) {
    for (float z = -plan.halfExtentZ() + 5.61f; z < plan.halfExtentZ(); z += 19.0f) {
      const float expected = plan.GroundHeight(x, z);
      const auto hit = Physics::Raycast({x, 400.0f, z}, {0.0f, -1.0f, 0.0f}, 500.0f);
      ASSERT_TRUE(hit.has_value()) << x << ", " << z;
      ++samples;
      if (std::abs(hit->point.y - expected) > 0.2f) {
        ADD_FAILURE() << "at " << x << ", " << z << " the ray meets " << hit->point.y << ", the plan says " << expected;
      }
    }
  }
  EXPECT_GT(samples, 100);
}

}  // namespace
