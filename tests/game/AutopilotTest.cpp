#include "game/autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityPlan.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/GameplayFixture.h"

using namespace engine;

namespace {

struct Leg {
  int x, z;
  Vesk::BlockSide side;
};

// The autopilot rides a real city through the player's axes: each stop is reached within a fair
// time for its road distance, the bike never tips, and it halts beside the stop.
class AutopilotRide : public ::testing::Test {
 protected:
  // Starts on the intersection of streets `i` (along x) and `j` (along z).
  void Build(int i, int j, float yaw) {
    Vesk::CityLayout layout;
    layout.blocksX = 8;
    layout.blocksZ = 8;
    layout.riverRow = 4;
    layout.bridges = {2, 6};
    layout.districts = {{"Core", "towers", 0, 0, 3, 3}, {"Old", "oldtown", 4, 5, 7, 7}};
    plan = std::make_shared<const Vesk::CityPlan>(Vesk::CityPlan::Generate(layout));
    const Vector3 start{plan->StreetX(i), 0.2f, plan->StreetZ(j)};
    SceneManager::AddExtra("AutopilotRide", [this, start, yaw] {
      Vesk::BuildCity(*plan);
      bike = &Vesk::BuildBike(Vesk::BikeSettings{}, start, Quaternion::Euler(0.0f, yaw, 0.0f));
      auto& driver = GameObject::Create("Autopilot").AddComponent<Vesk::Autopilot>();
      driver.city = plan;
      driver.vehicle = bike;
      driver.target = [this]() -> std::optional<Vector3> {
        if (leg >= stops.size()) return std::nullopt;
        return stops[leg];
      };
      autopilot = &driver;
    });
    w.engine().LoadSceneNow("AutopilotRide");
  }

  skyfare::test::World w;
  std::shared_ptr<const Vesk::CityPlan> plan;
  GameObject* bike = nullptr;
  Vesk::Autopilot* autopilot = nullptr;
  std::vector<Vector3> stops;
  std::size_t leg = 0;
};

TEST_F(AutopilotRide, ReachesEveryStopInTurnAcrossTheRiverAndStaysUpright) {
  Build(4, 2, 0.0f);
  const Leg legs[] = {{4, 1, Vesk::BlockSide::West},
                      {6, 6, Vesk::BlockSide::South},
                      {1, 7, Vesk::BlockSide::East},
                      {0, 0, Vesk::BlockSide::North}};
  for (const Leg& l : legs) stops.push_back(plan->StopPosition(l.x, l.z, l.side));

  float maxTilt = 0.0f;
  float legTime = 0.0f;
  int steps = 0;
  while (leg < stops.size() && steps < 50 * 400) {
    skyfare::test::StepPhysics(w);
    ++steps;
    legTime += 0.02f;
    maxTilt = std::max(maxTilt, Vector3::Angle(bike->transform().up(), Vector3::Up()));
    const Vector3 p = bike->transform().position();
    const float flat = std::hypot(p.x - stops[leg].x, p.z - stops[leg].z);
    const float speed = bike->GetComponent<Rigidbody>()->velocity().magnitude();
    if (flat < 5.0f && speed < 1.0f) {
      // A stop: the game holds the bike here for a while before the next point lights up.
      EXPECT_LT(legTime, 150.0f) << "leg " << leg;
      skyfare::test::StepPhysics(w, 100);
      ++leg;
      legTime = 0.0f;
    }
  }
  EXPECT_EQ(leg, stops.size()) << "stuck on leg " << leg << " at " << bike->transform().position().x << ", "
                               << bike->transform().position().z;
  EXPECT_LT(maxTilt, 25.0f);
}

}  // namespace
