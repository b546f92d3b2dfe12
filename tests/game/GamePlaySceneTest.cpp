/*
 * Opens the gameplay scene from two saved numbers, the level and the vehicle, and checks what the
 * player would find there. The fixture writes both keys, loads the scene and steps the world, then
 * the tests read the game controller and the shared checkpoint manager. One test uses values in
 * range, the other values far past the end of both lists.
 */
#include "game/scenes/GamePlayScene.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/physics/Rigidbody.h"
#include "flow/GameController.h"
#include "framework/GameNames.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "support/World.h"

using namespace engine;
using skyfare::test::World;

namespace {

struct GamePlay : ::testing::Test {
  World w;

  // Both keys are written before the load, so the scene comes up with them. The result can be
  // null, so callers assert on it first.
  Vesk::GameController* Open(int level, int vehicle) {
    Store::SetInt(Vesk::Keys::CurrentLevel, level);
    Store::SetInt(Vesk::Keys::SelectedPlayer, vehicle);
    Vesk::RegisterGamePlayScene();
    SceneManager::LoadScene(Vesk::Scenes::Gameplay);  // either spelling reaches it
    w.Step(2);
    return FindObjectOfType<Vesk::GameController>();
  }
};

TEST_F(GamePlay, OpensTheSavedLevelWithTheChosenVehicleAtItsStart) {
  Vesk::GameController* game = Open(12, 2);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, Vesk::Scenes::GamePlay);
  Vesk::LevelController& level = game->levelController;
  ASSERT_EQ(level.Levels.size(), 15u);
  auto* route = Vesk::BikeCheckPointsManager::instance.get();
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(route->GameplayBikes.size(), 4u);
  // Only the chosen vehicle is out, standing at level 12's start; the briefing waits for OK.
  for (std::size_t i = 0; i < route->GameplayBikes.size(); ++i)
    EXPECT_EQ(route->GameplayBikes[i]->activeSelf(), i == 2) << i;
  ASSERT_TRUE(level.player);
  // Saved levels count from one but the list from zero, so level 12 is Levels[11]; the vehicle
  // number 2 is used as an index unchanged.
  const Vector3 start = level.Levels[11].startPoint->position();
  EXPECT_LT(Vector3::Distance(level.player->position(), start), 1.0f);
  EXPECT_TRUE(game->isLevelDescription);
  // The expected value is the number of checkpoints, not the last index: a route of five gives 5.
  EXPECT_EQ(level.LastCheckPoint, static_cast<int>(level.Levels[11].checkPoints.size()));
  // Only this level's route is there to be reached.
  for (std::size_t i = 0; i < route->Levels.size(); ++i) EXPECT_EQ(route->Levels[i]->activeSelf(), i == 11) << i;
}

TEST_F(GamePlay, ADamagedSaveStillOpensAPlayableLevel) {
  Vesk::GameController* game = Open(99, 40);
  ASSERT_NE(game, nullptr);
  auto* route = Vesk::BikeCheckPointsManager::instance.get();
  ASSERT_NE(route, nullptr);
  // Level 99 is past the fifteen levels and comes back as 15 in the store itself, so the corrected
  // number is saved too.
  EXPECT_EQ(Store::GetInt(Vesk::Keys::CurrentLevel), 15);
  EXPECT_EQ(route->SelectedBike(), route->GameplayBikes.back().get());
  EXPECT_TRUE(route->SelectedBike()->activeSelf());
}

}  // namespace
