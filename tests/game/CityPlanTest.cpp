#include "game/city/CityPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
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
  l.districts = {
      {"Core", "towers", 0, 0, 2, 2}, {"Green", "park", 4, 4, 4, 4}, {"Square", "plaza", 5, 0, 5, 0}};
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
  for (auto side :
       {Vesk::BlockSide::North, Vesk::BlockSide::East, Vesk::BlockSide::South, Vesk::BlockSide::West}) {
    const Vector3 stop = plan.StopPosition(2, 4, side);
    const Vector3 road = plan.KerbsideRoad(2, 4, side);
    EXPECT_NEAR(plan.GroundHeight(stop.x, stop.z), kerb, 0.01f);
    EXPECT_NEAR(plan.GroundHeight(road.x, road.z), 0.0f, 0.01f);
    EXPECT_LT(Vector3::Distance(stop, road), plan.layout().pavementWidth + plan.layout().roadWidth);
  }
}

// A stop on a street that ends at the river is still on the map a driver plans with.
TEST(CityPlan, EveryStopLiesBesideAStreetOfTheRoadGraph) {
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  const auto& roads = plan.roads();
  auto nearestStreet = [&](Vector3 p) {
    float best = 1e30f;
    for (int n = 0; n < roads.nodeCount(); ++n)
      for (const auto& e : roads.edges(n)) {
        const Vector3 a = roads.position(n), ab = roads.position(e.to) - a;
        const float t =
            std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / (ab.x * ab.x + ab.z * ab.z), 0.0f, 1.0f);
        best = std::min(best, std::hypot(a.x + ab.x * t - p.x, a.z + ab.z * t - p.z));
      }
    return best;
  };
  const float reach = plan.layout().pavementWidth + plan.layout().roadWidth;
  const int river = plan.layout().riverRow;
  for (int x = 0; x < plan.layout().blocksX; ++x)
    for (int z = 0; z < plan.layout().blocksZ; ++z)
      for (auto side :
           {Vesk::BlockSide::North, Vesk::BlockSide::East, Vesk::BlockSide::South, Vesk::BlockSide::West}) {
        if ((side == Vesk::BlockSide::North && z == river - 1) ||
            (side == Vesk::BlockSide::South && z == river))
          continue;
        EXPECT_LT(nearestStreet(plan.StopPosition(x, z, side)), reach)
            << "block " << x << "," << z << " side " << static_cast<int>(side);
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
        ADD_FAILURE() << "at " << x << ", " << z << " the ray meets " << hit->point.y << ", the plan says "
                      << expected;
      }
    }
  }
  EXPECT_GT(samples, 100);
}

// The small pieces are merged per tile into meshes coloured per vertex; a tile with round pieces
// has a coarse twin at its position taking over where the fine one stops; road markings draw
// their top alone.
TEST(CityPlan, PropsAreColouredTilesDrawnCoarserWithDistance) {
  skyfare::test::World w;
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  SceneManager::AddExtra("CityPropsTest", [&plan] { Vesk::BuildCity(plan); });
  w.engine().LoadSceneNow("CityPropsTest");
  w.Step();

  std::vector<const MeshRenderer*> nearest;
  std::map<std::pair<long, long>, std::vector<const MeshRenderer*>> bands;  // per tile
  for (const MeshRenderer* r : MeshRenderer::all())
    if (r->mesh && r->mesh->name == "CityProps") {
      const Vector3 at = r->transform().position();
      bands[{std::lround(at.x), std::lround(at.z)}].push_back(r);
      if (r->minDistance == 0.0f) nearest.push_back(r);
    }
  ASSERT_FALSE(nearest.empty());

  auto key = [](Color c) {
    return std::tuple{std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255)};
  };
  std::set<std::tuple<long, long, long>> drawn, planned;
  for (const auto& d : plan.decor()) planned.insert(key(d.color));
  int flatSides = 0;
  for (const MeshRenderer* r : nearest) {
    const Mesh& m = *r->mesh;
    ASSERT_EQ(m.colors().size(), m.vertices().size());
    for (Color c : m.colors()) drawn.insert(key(c));
    for (std::size_t i = 0; i + 2 < m.indices().size(); i += 3) {
      const std::uint32_t a = m.indices()[i], b = m.indices()[i + 1], c = m.indices()[i + 2];
      const bool low = std::max({m.vertices()[a].y, m.vertices()[b].y, m.vertices()[c].y}) < 0.05f;
      flatSides += low && m.normals()[c].y < 0.5f;  // the last corner carries the face
    }
  }
  EXPECT_EQ(drawn, planned) << "every piece keeps its colour near by, and no colour comes from nowhere";
  EXPECT_EQ(flatSides, 0) << "road markings draw their top alone";

  // Each tile's bands follow on from one another out to any distance, each coarser than the last.
  bool banded = false;
  for (auto& [tile, list] : bands) {
    SCOPED_TRACE(testing::Message() << "tile at " << tile.first << ", " << tile.second);
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->minDistance < b->minDistance; });
    EXPECT_EQ(list.front()->minDistance, 0.0f);
    EXPECT_TRUE(std::isinf(list.back()->maxDistance));
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i - 1]->maxDistance, list[i]->minDistance);
      EXPECT_LT(list[i]->mesh->indices().size(), list[i - 1]->mesh->indices().size());
    }
    banded = banded || list.size() == 3;
  }
  EXPECT_TRUE(banded) << "round pieces get a coarse and a far band";
}

}  // namespace

namespace {

// The ground height by looking at every solid piece: level boxes and posts only, so points a
// tilted box (a ramp) may cover are left out of the comparison.
bool BruteGround(const Vesk::CityPlan& plan, float x, float z, float& top) {
  top = 0.0f;
  if (plan.HasRiver() && std::fabs(z - plan.RiverZ()) < plan.layout().riverWidth * 0.5f)
    top = Vesk::CityPlan::kRiverbedY;
  for (const Vesk::CityBox& b : plan.boxes()) {
    if (!b.solid) continue;
    if (b.yaw != 0.0f || b.pitch != 0.0f) {
      if (std::hypot(x - b.centre.x, z - b.centre.z) <= b.size.magnitude()) return false;
      continue;
    }
    if (std::fabs(x - b.centre.x) <= b.size.x * 0.5f && std::fabs(z - b.centre.z) <= b.size.z * 0.5f)
      top = std::max(top, b.centre.y + b.size.y * 0.5f);
  }
  for (const Vesk::CityDecor& d : plan.decor())
    if (d.solid && std::fabs(x - d.centre.x) <= d.colliderSize.x * 0.5f &&
        std::fabs(z - d.centre.z) <= d.colliderSize.z * 0.5f)
      top = std::max(top, d.centre.y + d.colliderSize.y * 0.5f);
  return true;
}

// The height lookup files pieces in cells: on the very edges of boxes and posts (where a piece
// spans a cell boundary or ends on one) and across the city it answers as a look at every piece.
TEST(CityPlan, GroundHeightSeesEveryPieceAtItsEdges) {
  const auto plan = Vesk::CityPlan::Generate(SmallCity());
  std::vector<std::pair<float, float>> points;
  for (const Vesk::CityBox& b : plan.boxes())
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f})
        points.emplace_back(b.centre.x + sx * b.size.x, b.centre.z + sz * b.size.z);
  for (const Vesk::CityDecor& d : plan.decor())
    if (d.solid)
      points.emplace_back(d.centre.x + 0.5f * d.colliderSize.x, d.centre.z - 0.5f * d.colliderSize.z);
  for (float x = -plan.halfExtentX(); x <= plan.halfExtentX(); x += 4.0f)  // every 16 m cell edge too
    for (float z = -plan.halfExtentZ(); z <= plan.halfExtentZ(); z += 4.0f) points.emplace_back(x, z);
  int compared = 0;
  for (const auto& [x, z] : points) {
    if (std::fabs(x) > plan.halfExtentX() || std::fabs(z) > plan.halfExtentZ()) continue;
    float expected = 0.0f;
    if (!BruteGround(plan, x, z, expected)) continue;
    ++compared;
    ASSERT_EQ(plan.GroundHeight(x, z), expected) << "at " << x << ", " << z;
  }
  EXPECT_GT(compared, 2000);
}

}  // namespace
