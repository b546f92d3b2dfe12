#include "game/audio/GameplayCues.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "framework/AudioController.h"
#include "game/audio/GameSounds.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/scenes/GamePlayScene.h"
#include "gameplay/PassangerOnBike.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// Two bikes with their riding groups, the two result panels, and the cues watching them.
struct Ride {
  skyfare::test::World w;
  GameObject* groups[2][2] = {};
  GameObject& complete = w.Create("LevelCompletePanel");
  GameObject& failed = w.Create("LevelFailedPanel");
  Vesk::GameplayCues* cues = nullptr;

  Ride() {
    engine::Store::SetInt(Vesk::AudioController::kSoundKey, 1);
    std::vector<GameObject*> bikes;
    for (int b = 0; b < 2; ++b) {
      GameObject& bike = w.Create("Bike");
      auto& holder = bike.AddComponent<Vesk::PassangerOnBike>();
      for (int g = 0; g < 2; ++g) {
        groups[b][g] = &w.Create(g ? "Passangers2" : "Passangers", &bike.transform());
        groups[b][g]->SetActive(false);
      }
      holder.Passangers = groups[b][0];
      holder.Passangers2 = groups[b][1];
      bikes.push_back(&bike);
    }
    complete.SetActive(false);
    failed.SetActive(false);
    cues =
        &Vesk::Sounds::AddGameplayCues(Vesk::Sounds::AddSceneAudio(false),
                                       {.bikes = bikes, .completePanel = &complete, .failedPanel = &failed});
    w.Step();
  }
  std::uint64_t Played() const { return cues->source->oneShotsStarted(); }
};

TEST(GameplayCues, RidersBoardingAndLeavingChimeAndEachResultPanelStingsOnceAsItOpens) {
  Ride r;
  EXPECT_EQ(r.Played(), 0u);
  r.groups[1][0]->SetActive(true);  // riders board the second bike
  r.w.Step();
  EXPECT_EQ(r.cues->pickUps(), 1);
  r.w.Step(10);
  EXPECT_EQ(r.cues->pickUps(), 1) << "riding on is not boarding again";
  r.groups[1][0]->SetActive(false);
  r.w.Step();
  EXPECT_EQ(r.cues->dropOffs(), 1);
  EXPECT_EQ(r.Played(), 2u);

  r.complete.SetActive(true);
  r.w.Step(20);
  EXPECT_EQ(r.Played(), 3u) << "one sting while the panel stays open";
  r.complete.SetActive(false);
  r.failed.SetActive(true);
  r.w.Step();
  EXPECT_EQ(r.Played(), 4u);
}

TEST(GameplayCues, TheCuesAreMutedWithTheSoundSwitch) {
  Ride r;
  engine::Store::SetInt(Vesk::AudioController::kSoundKey, 0);
  r.w.Step();
  EXPECT_TRUE(r.cues->source->mute);
  r.groups[0][1]->SetActive(true);
  r.w.Step();
  EXPECT_EQ(r.cues->pickUps(), 1);  // still told, but silently
  EXPECT_EQ(r.cues->source->level(), 0.0f);
}

// The level scene as played: the autopilot rides level 1 through the player's controls, and the
// player hears the riders board and the level won. The last stop wins the level as the riders reach
// it (time stands still under the result), so its sting, not a chime, tells that drop-off.
TEST(GameplayCues, LevelOneRiddenToTheEndIsHeardFromBoardingToTheWin) {
  skyfare::test::World w;
  engine::Store::SetInt(Vesk::Keys::CurrentLevel, 1);
  engine::Store::SetInt(Vesk::AudioController::kSoundKey, 1);
  Vesk::LevelAutopilot::Enable(true);
  Vesk::RegisterGamePlayScene();
  w.engine().LoadSceneNow(Vesk::Scenes::GamePlay);
  for (int i = 0; i < 90 * 64 && !engine::Application::IsQuitRequested(); ++i) w.Step();
  Vesk::LevelAutopilot::Enable(false);
  engine::Application::ResetQuit();
  ASSERT_EQ(Vesk::LevelAutopilot::ExitCode(), 0) << "the level was not won";
  auto* cues = engine::FindObjectOfType<Vesk::GameplayCues>();
  ASSERT_NE(cues, nullptr);
  EXPECT_EQ(cues->pickUps(), 1);
  EXPECT_EQ(cues->dropOffs(), 0);
  EXPECT_EQ(cues->source->oneShotsStarted(), 2u) << "the boarding chime and the win's sting";
}

}  // namespace

