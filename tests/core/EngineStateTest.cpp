#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Light.h"
#include "support/World.h"

using namespace engine;
using skyfare::test::World;

namespace {

void Foggy() {
  RenderSettings::fog = true;
  RenderSettings::ambientLight = Color(1.0f, 0.0f, 0.0f);
  RenderSettings::fogEndDistance = 12.0f;
}

bool DefaultLighting() {
  return !RenderSettings::fog && RenderSettings::ambientLight == Color(0.35f, 0.38f, 0.45f, 1.0f) &&
         RenderSettings::fogEndDistance == 300.0f;
}

// Headless, with no renderer: lighting and fog still start afresh with each scene, so a scene
// that sets none does not inherit the last one's.
TEST(EngineState, EverySceneLoadStartsFromDefaultLighting) {
  World w;
  w.engine().AddExtraScene("Foggy", Foggy);
  w.engine().AddExtraScene("Plain", [] {});
  w.engine().LoadSceneNow("Foggy");
  EXPECT_TRUE(RenderSettings::fog);
  w.engine().LoadSceneNow("Plain");
  EXPECT_TRUE(DefaultLighting());

  // A load by the facade at the end of a frame does the same.
  w.engine().LoadSceneNow("Foggy");
  SceneManager::LoadScene("Plain");
  w.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Plain");
  EXPECT_TRUE(DefaultLighting());
}

// Two engines one after the other in one process: the second sees none of the first's run.
TEST(EngineState, ASecondEngineSeesNothingOfTheFirst) {
  int firstCustomAxis = -1;
  {
    World first;
    Foggy();
    ASSERT_TRUE(LayerMask::SetLayerName(20, "Bikes"));
    firstCustomAxis = InputSystem::AxisIndex("Throttle");
    for (const char* name : {"A", "B", "C", "D", "E"}) InputSystem::AxisIndex(name);
    Time::SetTimeScale(0.25f);
    Analytics::Initialize();
    Analytics::NewDesignEvent("First:Run");
  }
  World second;
  EXPECT_TRUE(DefaultLighting());
  EXPECT_EQ(LayerMask::NameToLayer("Bikes"), -1);
  EXPECT_TRUE(LayerMask::SetLayerName(21, "Bikes"));  // not "already names layer 20"
  // The axis table starts from the built-in two again instead of staying full.
  EXPECT_EQ(InputSystem::AxisIndex("Brake"), firstCustomAxis);
  EXPECT_EQ(InputSystem::AxisIndex("Throttle"), firstCustomAxis + 1);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(Analytics::IsInitialized());
  EXPECT_TRUE(Analytics::Events().empty());
}

}  // namespace
