#include <gtest/gtest.h>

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
#include "game/scenes/GamePlayScene.h"
#include "gl/GlRenderer.h"
#include "support/CityViews.h"
#include "support/World.h"

namespace {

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

  const auto views = skyfare::test::Level15Views();
  ASSERT_EQ(views.size(), 16u);
  std::vector<std::uint8_t> hidden, shown;
  int w = 0, h = 0, streetHidden = 0, streetInView = 0;
  for (std::size_t i = 0; i < views.size(); ++i) {
    const auto& view = views[i];
    SCOPED_TRACE(testing::Message() << "view " << i << (view.street ? " at street level" : " from 60 m up"));
    camera->transform().SetPositionAndRotation(view.position, view.rotation);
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
    if (view.street) streetHidden += renderer.stats().occluded, streetInView += inView;
  }
  EXPECT_GT(streetHidden * 3, streetInView)
      << "in the streets, over a third of what is in view lies behind walls";
  engine::RenderSettings::Reset();
}

}  // namespace
