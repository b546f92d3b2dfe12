#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Store.h"
#include "engine/math/Vector3.h"
#include "framework/GameNames.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/city/CityPlan.h"
#include "game/scenes/GamePlayScene.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/PassangerOnBike.h"
#include "support/World.h"

namespace {

using engine::Vector3;

struct FlownLevel {
  int level;
  int roofStops;  // each one a flight to it, or from it, or both
};

// The level scene as played, with roof stops that only a flight reaches: the autopilot takes off
// with K, flies over the roofs with the engine keys and the stick, and comes down onto each stop
// at hover height before the stop holds it. No flight touches anything on the way (a touch is
// what the flight model counts as being on the ground, and it ignores the stick then), the bike
// stays near level in the air and lands upright.
TEST(AutopilotFlight, RoofStopsAreFlownToWithoutATouchAndLandedUpright) {
  // Level 13: a pick-up on one roof, a drop-off on another, and a take-off from each.
  for (const FlownLevel c : {FlownLevel{13, 3}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    skyfare::test::World w;
    engine::Store::SetInt(Vesk::Keys::CurrentLevel, c.level);
    Vesk::LevelAutopilot::Enable(true);
    Vesk::RegisterGamePlayScene();
    w.engine().LoadSceneNow(Vesk::Scenes::GamePlay);

    int touchesInFlight = 0, stops = 0, roofStops = 0;
    float highest = 0.0f, steepestInFlight = 0.0f;
    bool touching = false, held = false;
    const Vesk::LevelAutopilot* pilot = nullptr;
    for (int i = 0; i < 240 * 64 && !engine::Application::IsQuitRequested(); ++i) {
      w.Step();
      const Vesk::BikeCheckPointsManager* route = Vesk::BikeCheckPointsManager::instance.get();
      engine::GameObject* bike = route != nullptr ? route->SelectedBike() : nullptr;
      if (pilot == nullptr) pilot = engine::FindObjectOfType<Vesk::LevelAutopilot>();
      if (bike == nullptr || pilot == nullptr || !pilot->city) continue;
      const auto* heli = bike->GetComponent<Vesk::HelicopterController>();
      const Vector3 p = bike->transform().position();
      const float tilt = Vector3::Angle(bike->transform().up(), Vector3::Up());
      if (heli->isActiveAndEnabled()) {
        if (heli->IsOnGround && !touching) ++touchesInFlight;
        steepestInFlight = std::max(steepestInFlight, tilt);
        highest = std::max(highest, p.y);
      }
      touching = heli->IsOnGround;
      const Vesk::PassangerOnBike* riders = Vesk::PassangerOnBike::instance.get();
      const bool nowHeld = riders != nullptr && riders->IsHeld();
      if (nowHeld && !held) {
        // Every stop, street or roof, is made down on the cushion over the ground below.
        ++stops;
        const float ground = pilot->city->GroundHeight(p.x, p.z);
        if (ground > 3.0f) ++roofStops;
        EXPECT_LT(p.y - ground, 2.5f) << "stop " << stops << " made " << p.y - ground << " m over the ground";
        EXPECT_LT(tilt, 10.0f) << "stop " << stops;
      }
      held = nowHeld;
    }
    Vesk::LevelAutopilot::Enable(false);
    engine::Application::ResetQuit();
    EXPECT_EQ(Vesk::LevelAutopilot::ExitCode(), 0) << "the level was not won";
    EXPECT_EQ(roofStops, c.roofStops);
    EXPECT_EQ(touchesInFlight, 0);
    EXPECT_GT(highest, 30.0f) << "it flew over the roofs";
    EXPECT_LT(steepestInFlight, 30.0f);
  }
}

}  // namespace
