#include "flow/GameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "flow/LevelFlowFixture.h"
#include "support/TempDir.h"

using engine::Store;
using engine::Time;
using skyfare::test::kLevelSeconds;
using skyfare::test::LevelFlow;
namespace B = skyfare::test::FlowButtons;
namespace Keys = Vesk::Keys;

namespace {

struct Flow : ::testing::Test, LevelFlow {};

/// The game with its store on disk, to see what is written when.
struct OnDisk {
  skyfare::test::TempDir dir;
  std::string path = dir.File("progress.db");
  LevelFlow game{WithStore(path)};

  static engine::EngineConfig WithStore(const std::string& path) {
    engine::EngineConfig config = skyfare::test::World::DefaultConfig();
    config.storePath = path;
    return config;
  }
  int Saved(std::string_view key) { return engine::KeyValueStore(path).GetInt(key); }
};

TEST_F(Flow, BriefingOkPlayLastCheckpointPaysAndUnlocksOnlyWhenTheHighestLevelWasWon) {
  struct Row {
    int level, unlocked, unlockedAfter;
  };
  for (const Row row : {Row{7, 7, 8}, Row{3, 7, 7}, Row{15, 15, 15}}) {
    Store::SetInt(Keys::TotalCash, 100);
    Open(row.level, row.unlocked);
    EXPECT_EQ(Panel(), "LevelDescription");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(w.CountLogs("*******current level" + std::to_string(row.level)), 1);
    Tap(B::Ok);
    EXPECT_EQ(Panel(), "GamePlayPanel");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    PlayFor(5.0f);
    ReachCheckpoint();
    EXPECT_EQ(Panel(), "GamePlayPanel");
    ReachCheckpoint();
    EXPECT_EQ(Panel(), "LevelComplete") << "level " << row.level;
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Store::GetInt(Keys::TotalCash), 1100);
    EXPECT_EQ(Store::GetInt(Keys::UnlockLevel), row.unlockedAfter);
    // Next is offered only where a next level exists.
    EXPECT_EQ(gc()->NextButton->activeSelf(), row.level < 15);
    // A second report of the same win pays nothing more.
    gc()->ShowlevelComplete();
    EXPECT_EQ(Store::GetInt(Keys::TotalCash), 1100);
    w.ClearLogs();
  }
}

TEST_F(Flow, TimeOutWatchedVideoGivesTheFullTimePlusAMinuteEachTime) {
  Play(2);
  PlayFor(kLevelSeconds - 0.5f);
  EXPECT_FALSE(PromptOpen());
  PlayFor(1.0f);
  ASSERT_TRUE(PromptOpen());
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(Panel(), "GamePlayPanel");  // the HUD stays under the prompt
  EXPECT_EQ(gc()->videoADHandler->TitleText->text, "Watch Video");

  for (int video = 1; video <= 2; ++video) {
    Tap(B::Watch);
    ASSERT_TRUE(ads.IsShowing());
    w.StepSeconds(3.1f);  // real time: the video plays while the game stands still
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(Panel(), "GamePlayPanel");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // From 0 again, to the full time plus one extra minute per watched video.
    const float limit = static_cast<float>(kLevelSeconds) + 60.0f * static_cast<float>(video);
    PlayFor(limit - 0.5f);
    EXPECT_FALSE(PromptOpen()) << "video " << video;
    PlayFor(1.0f);
    ASSERT_TRUE(PromptOpen()) << "video " << video;
    w.StepSeconds(0.6f);  // the next video loads behind the first
  }
}

TEST_F(Flow, CancelLosesTheLevelAndNothingLaterUndoesIt) {
  Play(2);
  PlayFor(kLevelSeconds + 0.5f);
  ASSERT_TRUE(PromptOpen());
  // A video closed early gives nothing and leaves the offer open.
  Tap(B::Watch);
  ads.CloseVideo();
  w.Step();
  EXPECT_TRUE(PromptOpen());
  Tap(B::Cancel);
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(Panel(), "LevelFailed");
  EXPECT_EQ(Time::TimeScale(), 0.0f);

  // Neither a video completed later nor a late win report changes the result.
  w.StepSeconds(0.6f);
  ASSERT_TRUE(ads.ShowRewardedVideo(engine::Advertising::kRewardedPlacement));
  w.StepSeconds(3.1f);
  gc()->ShowlevelComplete();
  EXPECT_EQ(Panel(), "LevelFailed");
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(Store::GetInt(Keys::TotalCash), 0);
}

TEST_F(Flow, PauseAndResumeCostNoLevelTime) {
  Play(2);
  PlayFor(10.0f);
  Tap(B::Pause);
  EXPECT_EQ(Panel(), "PausePanel");
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  w.StepSeconds(100.0f);
  Tap(B::Resume);
  EXPECT_EQ(Panel(), "GamePlayPanel");
  PlayFor(5.0f);
  // The back key pauses and resumes too.
  Back();
  EXPECT_EQ(Panel(), "PausePanel");
  w.StepSeconds(50.0f);
  Back();
  EXPECT_EQ(Panel(), "GamePlayPanel");
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  PlayFor(kLevelSeconds - 15.0f - 0.5f);
  EXPECT_FALSE(PromptOpen());
  PlayFor(1.0f);
  EXPECT_TRUE(PromptOpen());
}

TEST_F(Flow, TheBackKeyOnTheBriefingStartsTheCountdownAsOkDoes) {
  Open(2);
  Back();
  EXPECT_EQ(Panel(), "GamePlayPanel");
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  PlayFor(kLevelSeconds + 0.5f);
  EXPECT_TRUE(PromptOpen());
}

TEST_F(Flow, WithoutABriefingPlayAndTheCountdownStartAtOnce) {
  withBriefing = false;
  Open(2);
  EXPECT_EQ(Panel(), "GamePlayPanel");
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  PlayFor(kLevelSeconds);
  EXPECT_TRUE(PromptOpen());
}

TEST_F(Flow, TheTimeOutPromptIsModalAndTheBackKeyDoesNothingUnderIt) {
  Play(2);
  PlayFor(kLevelSeconds + 0.5f);
  ASSERT_TRUE(PromptOpen());
  Back();
  Tap(B::Pause);  // the HUD's pause button lies under the prompt's backdrop
  EXPECT_TRUE(PromptOpen());
  EXPECT_EQ(Panel(), "GamePlayPanel");
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  gc()->ShowPause();  // nor from scene data
  EXPECT_EQ(Panel(), "GamePlayPanel");
}

TEST_F(Flow, TheBackKeyDoesNothingOnTheCompleteFailedOrLoadingPanel) {
  const auto win = [this] { WinLevel(); };
  const auto lose = [this] {
    PlayFor(kLevelSeconds + 0.5f);
    Tap(B::Cancel);
  };
  const auto leave = [this] {
    Tap(B::Pause);
    Tap(B::Restart);
  };
  for (const auto& end : {std::function<void()>(win), std::function<void()>(lose), std::function<void()>(leave)}) {
    Play(2);
    end();
    const std::string panel = Panel();
    const float scale = Time::TimeScale();
    Back();
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(Time::TimeScale(), scale);
    w.StepSeconds(1.0f);  // let a pending load finish
  }
}

TEST(FlowOnDisk, RestartKeepsTheLevelAndNextRaisesItAndSavesBeforeTheLoad) {
  OnDisk d;
  LevelFlow& game = d.game;
  game.Play(3, 5);
  game.WinLevel();
  game.Tap(B::Restart);
  // The loading panel covers the complete panel.
  EXPECT_TRUE(game.Shown(game.gc()->loadingPanel));
  EXPECT_TRUE(game.Shown(game.gc()->levelCompletePanel));
  game.w.StepSeconds(0.5f);
  EXPECT_EQ(game.Panel(), "LevelDescription");  // a fresh scene at the same level
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 3);

  game.Tap(B::Ok);
  game.WinLevel();
  // Called as the button does, outside a frame: the store is on disk before the frame ends.
  game.gc()->OnClickNext();
  EXPECT_EQ(d.Saved(Keys::CurrentLevel), 4);
  // A second Next while leaving changes nothing.
  game.gc()->OnClickNext();
  game.w.StepSeconds(0.5f);
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 4);
  EXPECT_EQ(game.w.CountLogs("*******current level4"), 1);
}

TEST(FlowOnDisk, TheWinsCoinsAndUnlockAreOnDiskOneFrameLater) {
  OnDisk d;
  d.game.Play(4, 4);
  d.game.WinLevel();
  d.game.w.Step();
  EXPECT_EQ(d.Saved(Keys::TotalCash), 1000);
  EXPECT_EQ(d.Saved(Keys::UnlockLevel), 5);
}

TEST_F(Flow, NextOnTheLastLevelLeadsToTheMenuAndTheLevelStaysFifteen) {
  Play(15, 15);
  WinLevel();
  ASSERT_FALSE(gc()->NextButton->activeSelf());
  gc()->OnClickNext();  // bound anyway in some scene
  w.StepSeconds(0.5f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 15);
}

TEST_F(Flow, TheRatePanelAsksAtLevelsFourAndNineUntilThePlayerAgrees) {
  struct Row {
    int level, rated;
    bool asked;
  };
  for (const Row row : {Row{4, 0, true}, Row{9, 0, true}, Row{5, 0, false}, Row{9, 1, false}}) {
    Store::SetInt(Keys::IsRated, row.rated);
    Play(row.level, 15);
    WinLevel();
    EXPECT_EQ(Shown(gc()->RateUSPanel), row.asked) << "level " << row.level;
  }
  // Agreeing opens the store page once and is remembered.
  Store::DeleteKey(Keys::IsRated);
  Play(4, 15);
  EXPECT_EQ(Store::GetInt(Keys::IsRated), 0);
  EXPECT_TRUE(Store::HasKey(Keys::IsRated));
  WinLevel();
  Tap(B::RateYes);
  EXPECT_EQ(opened, std::vector<std::string>{gc()->storePageUrl});
  EXPECT_EQ(Store::GetInt(Keys::IsRated), 1);
  Tap(B::RateClose);
  EXPECT_FALSE(Shown(gc()->RateUSPanel));
  Play(9, 15);
  WinLevel();
  EXPECT_FALSE(Shown(gc()->RateUSPanel));
}

TEST_F(Flow, LeavingFromThePauseIgnoresTheBackKeyPauseAndAWinWhileTheSceneLoads) {
  Play(2, 2);
  PlayFor(10.0f);
  Tap(B::Pause);
  w.input().Click(B::Restart);
  w.Step(2);
  ASSERT_TRUE(gc()->IsLeaving());
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  Back();
  gc()->ShowPause();
  EXPECT_TRUE(Shown(gc()->loadingPanel));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  WinLevel();  // the bike still reaches the checkpoints while the next scene loads
  EXPECT_FALSE(Shown(gc()->levelCompletePanel));
  EXPECT_EQ(Store::GetInt(Keys::TotalCash), 0);
  w.StepSeconds(0.5f);
  EXPECT_EQ(Panel(), "LevelDescription");
}

TEST_F(Flow, NoWayOutOfALevelLeavesItsCountdownRunning) {
  // Home from the pause with the count nearly out; a scene replaced by someone else; the
  // controller destroyed where it stands.
  enum class Way { HomeFromPause, OtherLoad, Destroyed };
  for (Way way : {Way::HomeFromPause, Way::OtherLoad, Way::Destroyed}) {
    Play(2);
    PlayFor(kLevelSeconds - 1.0f);
    switch (way) {
      case Way::HomeFromPause:
        Tap(B::Pause);
        Tap(B::Home);
        break;
      case Way::OtherLoad: engine::SceneManager::LoadScene(Vesk::Scenes::Menu); break;
      case Way::Destroyed: engine::Object::Destroy(gc()->gameObject()); break;
    }
    w.ClearLogs();
    w.StepSeconds(kLevelSeconds);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(w.CountLogs("error: "), 0);
    EXPECT_EQ(w.CountLogs("Watch"), 0);
  }
}

}  // namespace
