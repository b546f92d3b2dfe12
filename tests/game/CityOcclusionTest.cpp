#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Store.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "framework/GameNames.h"
#include "game/city/CityLayout.h"
#include "game/city/CityPlan.h"
#include "game/levels/CityLevels.h"
#include "game/scenes/GamePlayScene.h"
#include "gl/GlRenderer.h"
#include "support/World.h"

namespace {

using engine::Vector3;

// The busiest level's city seen from each of its stops, at a rider's height down the street to
// the next stop and from 60 m up looking down at it: leaving out what the walls hide must not
// change a single pixel, and in the streets it must leave out a good share of what is in view.
TEST(CityOcclusion, HidingWhatBuildingsCoverLeavesEveryPixelAsItWas) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  skyfare::test::World world;
  std::string error;
  auto window =
      engine::Window::Open(engine::WindowConfig{.width = 640, .height = 360, .vsync = false}, error);
  if (!window) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
  Vesk::RegisterGamePlayScene();
  engine::Store::SetInt(Vesk::Keys::CurrentLevel, 15);
  world.engine().LoadSceneNow(Vesk::Scenes::GamePlay);
  world.Step(3);
  auto& renderer = world.engine().GetSubsystem<engine::detail::GlRenderer>();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);

  const auto levels = Vesk::LoadCityLevels(Vesk::CityPlan::Generate(Vesk::LoadCityLayout()));
  ASSERT_EQ(levels.size(), 15u);
  std::vector<Vector3> stops{levels[14].startPoint};
  for (const auto& point : levels[14].route) stops.push_back(point.position);

  std::vector<std::uint8_t> hidden, shown;
  int w = 0, h = 0, streetHidden = 0, streetInView = 0;
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const Vector3 from = stops[i], to = stops[i + 1];
    const float yaw = std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
    for (const bool street : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "from stop " << i << (street ? " at street level" : " from 60 m up"));
      camera->transform().SetPositionAndRotation(from + Vector3(0, street ? 2.5f : 60.0f, 0),
                                                 engine::Quaternion::Euler(street ? 5.0f : 35.0f, yaw, 0.0f));
      engine::RenderSettings::occlusionCulling = false;
      renderer.Render();
      ASSERT_TRUE(renderer.ReadPixels(shown, w, h));
      const int inView = renderer.stats().instances;
      engine::RenderSettings::occlusionCulling = true;
      renderer.Render();
      ASSERT_TRUE(renderer.ReadPixels(hidden, w, h));
      int differing = 0;
      for (std::size_t p = 0; p < shown.size(); ++p) differing += shown[p] != hidden[p];
      EXPECT_EQ(differing, 0);
      EXPECT_EQ(renderer.stats().instances + renderer.stats().occluded, inView);
      if (street) streetHidden += renderer.stats().occluded, streetInView += inView;
    }
  }
  EXPECT_GT(streetHidden * 3, streetInView)
      << "in the streets, over a third of what is in view lies behind walls";
  engine::RenderSettings::Reset();
}

}  // namespace
