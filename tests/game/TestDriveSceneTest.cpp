/*
 * Loads the test-drive scene by name into a fresh world and rides its bike with simulated input
 * alone: a throttle axis, taps on the screen and held keys. The fixture registers the scene before
 * loading it, then finds the hover controller and the switcher that the tests work through. One
 * test checks the state right after loading. The other is a single ride, so each stage starts from
 * wherever the previous one left the bike.
 */
#include "game/scenes/TestDriveScene.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "framework/GameNames.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

constexpr int kStepsPerSecond = 50;

struct TestDrive : ::testing::Test {
  World w;
  Vesk::HoverCarControl* hover = nullptr;
  Vesk::ControlSwitcher* switcher = nullptr;

  TestDrive() {
    Vesk::RegisterTestDriveScene();
    w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
    hover = FindObjectOfType<Vesk::HoverCarControl>();
    switcher = FindObjectOfType<Vesk::ControlSwitcher>();
  }
  // Goes through hover, so it may be called only once hover is known to be non-null.
  GameObject& Bike() const { return hover->gameObject(); }
};

TEST_F(TestDrive, LoadsByNameOutsideTheBuildList) {
  EXPECT_EQ(SceneManager::GetActiveScene().name, Vesk::Scenes::TestDrive);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
  ASSERT_NE(hover, nullptr);
  ASSERT_NE(switcher, nullptr);
  EXPECT_TRUE(hover->enabled());
  EXPECT_FALSE(Bike().GetComponent<Vesk::HelicopterController>()->enabled());
  EXPECT_TRUE(switcher->groundControl->activeSelf());
  EXPECT_FALSE(switcher->flyControl->activeSelf());
  EXPECT_FALSE(switcher->switchGlow->activeSelf());
}

TEST_F(TestDrive, DrivesDownTheRoadOverTheKerbsThenFlies) {
  StepPhysics(w, kStepsPerSecond);
  w.input().SetAxis("Vertical", 1.0f);
  // Both starting values lie outside the expected band of 1.2 to 1.7, so the first sample inside
  // it replaces them.
  float lowest = 10.0f, highest = 0.0f;
  while (Bike().transform().position().z < 50.0f) {  // over both kerbs across the road
    StepPhysics(w);
    lowest = std::min(lowest, Bike().transform().position().y);
    highest = std::max(highest, Bike().transform().position().y);
    ASSERT_GT(Bike().transform().up().y, 0.95f);
  }
  EXPECT_GT(lowest, 1.2f);
  EXPECT_LT(highest, 1.7f);
  w.input().SetAxis("Vertical", 0.0f);

  // The switch button, top right, then a climb on the on-screen engine-force key's binding.
  // The keyboard drove, so the pads are hidden: a first touch brings them back.
  w.input().Click({640.0f, 360.0f});
  w.Step(3);
  w.input().Click({1150.0f, 635.0f});
  w.Step(3);
  EXPECT_FALSE(switcher->isHoverBikeController);
  EXPECT_TRUE(switcher->switchGlow->activeSelf());
  // Flight mode sets a mass of 100, ground mode 70, so this shows that the switch reached the
  // body.
  EXPECT_FLOAT_EQ(Bike().GetComponent<Rigidbody>()->mass(), 100.0f);
  float start = Bike().transform().position().y;
  w.input().Hold(KeyCode::Space);
  StepPhysics(w, 9);  // engine force 12.6
  w.input().Release(KeyCode::Space);
  // Letting go of the key leaves the engine force where it is, so the climb goes on through these
  // 100 steps.
  StepPhysics(w, 2 * kStepsPerSecond);
  EXPECT_GT(Bike().transform().position().y, start + 1.0f);

  // The stick answers at once: forward tilts the nose down and pushes along it.
  float z = Bike().transform().position().z;
  w.input().Hold(KeyCode::W);
  StepPhysics(w, kStepsPerSecond);
  auto& heli = *Bike().GetComponent<Vesk::HelicopterController>();
  EXPECT_GT(heli.hTilt.y, 1.0f);
  EXPECT_GT(Bike().transform().position().z, z + 1.0f);
}

}  // namespace
