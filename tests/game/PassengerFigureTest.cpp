#include "game/people/Passenger.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/World.h"

using namespace engine;

namespace {

TEST(PassengerFigure, ACrowdIsVariedAndTheSameEveryRun) {
  std::set<float> heights;
  std::set<float> shirts;
  for (std::uint32_t seed = 0; seed < 24; ++seed) {
    const auto look = Vesk::PassengerLook::ForSeed(seed);
    EXPECT_EQ(look.height, Vesk::PassengerLook::ForSeed(seed).height);
    EXPECT_GE(look.height, 1.5f);
    EXPECT_LE(look.height, 2.0f);
    heights.insert(look.height);
    shirts.insert(look.shirt.r * 10.0f + look.shirt.g);
  }
  EXPECT_GT(heights.size(), 18u);
  EXPECT_GT(shirts.size(), 5u);
}

// The route sets "TaxiBikeReached" on the waiting passengers' animators: they turn to the bike
// and wave; clearing it lets them stand idle again.
TEST(PassengerFigure, WavesAtTheBikeWhenItArrives) {
  skyfare::test::World w;
  auto& bike = GameObject::Create("Bike");
  bike.SetTag("Player");
  bike.transform().SetPosition({5.0f, 1.3f, 0.0f});
  auto& passenger = Vesk::BuildWaitingPassenger(Vesk::PassengerLook::ForSeed(3), {0.0f, 0.2f, 0.0f}, 0.0f);
  auto* animator = passenger.GetComponent<Animator>();
  auto* motion = passenger.GetComponent<Vesk::PassengerMotion>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(motion, nullptr);
  ASSERT_TRUE(animator->HasParameter(Vesk::PassengerMotion::kReachedParameter));

  for (int i = 0; i < 30; ++i) w.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FALSE(motion->waving());
  EXPECT_NEAR(passenger.transform().forward().z, 1.0f, 1e-3f);  // facing where it was placed
  // The sleeve hangs along the shoulder's -up: down while idle, towards the sky in a wave.
  EXPECT_GT(motion->waveArm->up().y, 0.9f);

  animator->SetBool(Vesk::PassengerMotion::kReachedParameter, true);
  for (int i = 0; i < 90; ++i) w.Step();
  EXPECT_TRUE(motion->waving());
  EXPECT_GT(passenger.transform().forward().x, 0.99f);  // turned to the bike on +x
  EXPECT_LT(motion->waveArm->up().y, -0.5f);

  animator->SetBool(Vesk::PassengerMotion::kReachedParameter, false);
  for (int i = 0; i < 5; ++i) w.Step();
  EXPECT_FALSE(motion->waving());
}

TEST(PassengerFigure, KeepsStillWhenTheBikeIsGoneMidWave) {
  skyfare::test::World w;
  auto& bike = GameObject::Create("Bike");
  bike.SetTag("Player");
  auto& passenger = Vesk::BuildWaitingPassenger(Vesk::PassengerLook::ForSeed(1), {0.0f, 0.0f, 4.0f}, 90.0f);
  passenger.GetComponent<Animator>()->SetBool(Vesk::PassengerMotion::kReachedParameter, true);
  w.Step();
  w.Step();
  GameObject::Destroy(bike);
  for (int i = 0; i < 30; ++i) w.Step();
  EXPECT_TRUE(passenger.GetComponent<Vesk::PassengerMotion>()->waving());
}

}  // namespace
