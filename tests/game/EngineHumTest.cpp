#include "game/vehicles/EngineHum.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "framework/GameNames.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;

namespace {

// Driven through the player's throttle in the test drive: the hum climbs with speed and
// settles back once the bike has stopped.
TEST(EngineHum, RisesWithSpeedAndFallsBackAtRest) {
  skyfare::test::World w;
  Vesk::RegisterTestDriveScene();
  w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
  auto* hover = FindObjectOfType<Vesk::HoverCarControl>();
  ASSERT_NE(hover, nullptr);
  Vesk::EngineHum& hum = Vesk::AddEngineHum(hover->gameObject());
  skyfare::test::StepPhysics(w, 50);
  const float idle = hum.source->pitch;
  EXPECT_TRUE(hum.source->isPlaying());
  EXPECT_NEAR(idle, 0.8f, 0.05f);

  w.input().SetAxis("Vertical", 1.0f);
  skyfare::test::StepPhysics(w, 100);
  w.input().SetAxis("Vertical", 0.0f);
  const float driving = hum.source->pitch;
  EXPECT_GT(driving, idle + 0.3f);
  EXPECT_GT(hum.source->volume, 0.4f);

  skyfare::test::StepPhysics(w, 400);
  EXPECT_LT(hum.source->pitch, idle + 0.15f);
}

}  // namespace
