/*
 * Drives the rewarded-video dialog against a simulated ad network on a virtual clock. A test opens
 * the dialog with actions that append to `calls`, invokes the buttons' events directly, steps time
 * past the load delay or the video's length, and then compares `calls`, the dialog's visibility
 * and its subscription to the completion event. Together they hold the dialog to one reward for
 * each completed video, given to the latest caller, and to none after a cancel or a scene change.
 */
#include "flow/WatchVideoAdHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "flow/PromptFixture.h"
#include "support/World.h"

using engine::Action;
using engine::Advertising;
using skyfare::test::World;

namespace {

constexpr int kPlacement = Advertising::kRewardedPlacement;

struct Prompt : ::testing::Test {
  // Stays the first member: members are initialized in this order, and the click source and the
  // dialog below are created as objects of this world.
  World w;
  Advertising& ads = Advertising::Get();
  engine::AudioSource& click = skyfare::test::MakeClickAudio();
  skyfare::test::PromptParts p = skyfare::test::MakePrompt();
  std::vector<std::string> calls;

  Prompt() { ads.settings = {.fill = true, .loadDelay = 0.5f, .videoLength = 2.0f}; }

  // `what` is captured by value because the action runs long after this call has returned.
  Action Record(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  // Without a cancel an empty Action is passed, and the dialog must cope with having nothing to
  // run.
  void Open(const std::string& name, bool withCancel = true) {
    p.handler->CallWatchVideoAd("Watch Video", "Watch video ad to get more time!", Record(name + " done"),
                                withCancel ? Record(name + " cancel") : Action{});
  }
  void OpenAndLoad(const std::string& name) {
    Open(name);
    w.StepSeconds(0.55f);  // the first start asked for a video; it is ready after the delay
  }
  void WatchToTheEnd() {
    p.watch->onClick.Invoke();
    w.StepSeconds(2.1f);
  }
};

TEST_F(Prompt, OpeningShowsTheCallersTextsAndFirstStartRequestsAVideo) {
  EXPECT_FALSE(ads.IsRewardedVideoAvailable(kPlacement));
  Open("time");
  EXPECT_TRUE(p.object().activeSelf());
  EXPECT_EQ(p.title->text, "Watch Video");
  EXPECT_EQ(p.reward->text, "Watch video ad to get more time!");
  w.StepSeconds(0.55f);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable(kPlacement));
}

TEST_F(Prompt, CancelClicksHidesThenRunsTheCallersActionOnlyWhenGiven) {
  // The action looks at the dialog while it runs, so "hidden" proves that hiding comes before the
  // caller's code.
  p.handler->CallWatchVideoAd("t", "r", {}, [this] { calls.push_back(p.object().activeSelf() ? "open" : "hidden"); });
  p.cancel->onClick.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
  EXPECT_TRUE(click.isPlaying());
  EXPECT_FALSE(p.object().activeSelf());

  calls.clear();
  Open("b", false);
  p.cancel->onClick.Invoke();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(p.object().activeSelf());
}

TEST_F(Prompt, HideAndShowLeaveExactlyTheDialogsOwnListenersAndOldCancelsNeverRunAgain) {
  const auto sceneBinding = p.cancel->onClick.PersistentListenerCount();
  Open("old");
  EXPECT_EQ(p.watch->onClick.ListenerCount(), 1u);
  // The dialog's own listener plus the caller's cancel; opened without a cancel, the count is 1.
  EXPECT_EQ(p.cancel->onClick.ListenerCount(), 2u);
  p.object().SetActive(false);
  EXPECT_EQ(p.watch->onClick.ListenerCount(), 0u);
  EXPECT_EQ(p.cancel->onClick.ListenerCount(), 0u);

  Open("new", false);
  EXPECT_EQ(p.watch->onClick.ListenerCount(), 1u);
  EXPECT_EQ(p.cancel->onClick.ListenerCount(), 1u);
  EXPECT_EQ(p.cancel->onClick.PersistentListenerCount(), sceneBinding);
  // Opened again while open: only the latest caller's cancel.
  Open("newer");
  // No hide comes between these two openings, so the opening itself has to drop the earlier
  // caller's cancel.
  Open("newest");
  EXPECT_EQ(p.watch->onClick.ListenerCount(), 1u);
  p.cancel->onClick.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"newest cancel"});
}

TEST_F(Prompt, WatchWithoutAVideoLogsEachTimeAndChangesNothingElse) {
  // Set before opening, since the dialog's first start is what requests a video.
  ads.settings.fill = false;
  OpenAndLoad("a");
  p.watch->onClick.Invoke();
  p.watch->onClick.Invoke();
  EXPECT_EQ(w.CountLogs("failed video"), 2);
  EXPECT_TRUE(p.object().activeSelf());
  // A subscription left by a failed attempt could turn some later video into a reward.
  EXPECT_FALSE(p.handler->IsSubscribed());
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_TRUE(calls.empty());
}

TEST_F(Prompt, EachCompletedVideoGivesOneRewardToTheLatestCaller) {
  OpenAndLoad("first");
  WatchToTheEnd();
  EXPECT_EQ(calls, std::vector<std::string>{"first done"});
  EXPECT_FALSE(p.object().activeSelf());
  EXPECT_FALSE(p.handler->IsSubscribed());
  EXPECT_EQ(w.CountLogs("Showing video"), 1);

  // The next video loaded behind the first; its caller was replaced before it was watched.
  calls.clear();
  Open("second");
  Open("third");
  w.StepSeconds(0.55f);
  WatchToTheEnd();
  EXPECT_EQ(calls, std::vector<std::string>{"third done"});
  EXPECT_EQ(ads.rewardedVideoCompleted.Count(), 0u);
}

TEST_F(Prompt, AVideoClosedEarlyLeavesTheDialogOpenAndTheNextOneStillRewardsOnce) {
  OpenAndLoad("a");
  p.watch->onClick.Invoke();
  ads.CloseVideo();
  EXPECT_TRUE(p.object().activeSelf());
  // The subscription outlives the early close, so the second watch must not add another: "a done"
  // would then appear twice.
  EXPECT_TRUE(p.handler->IsSubscribed());
  w.StepSeconds(0.55f);
  WatchToTheEnd();
  EXPECT_EQ(calls, std::vector<std::string>{"a done"});
  EXPECT_EQ(ads.rewardedVideoCompleted.Count(), 0u);
}

TEST_F(Prompt, AnOfferDeclinedAfterAnEarlyCloseTakesNoLaterReward) {
  OpenAndLoad("a");
  p.watch->onClick.Invoke();
  ads.CloseVideo();
  p.cancel->onClick.Invoke();
  EXPECT_FALSE(p.handler->IsSubscribed());
  w.StepSeconds(0.55f);
  // Shown past the dialog, straight from the network: a subscription that survived the cancel
  // would add "a done" here.
  ASSERT_TRUE(ads.ShowRewardedVideo(kPlacement));
  w.StepSeconds(2.1f);
  EXPECT_EQ(calls, std::vector<std::string>{"a cancel"});
}

TEST_F(Prompt, ACompletionReportedInsideTheShowCallIsNotMissed) {
  // With no length the video completes before the show call returns, so the dialog must subscribe
  // before it calls. No time is stepped between the press and the checks.
  ads.settings.videoLength = 0.0f;
  OpenAndLoad("a");
  p.watch->onClick.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"a done"});
  EXPECT_FALSE(p.object().activeSelf());
}

TEST(PromptScene, AVideoCompletedAfterTheSceneIsGoneDeliversNothing) {
  World w;
  Advertising& ads = Advertising::Get();
  ads.settings = {.fill = true, .loadDelay = 0.0f, .videoLength = 2.0f};
  int rewards = 0;
  w.engine().AddToBuild("Level", [&] {
    auto p = skyfare::test::MakePrompt();
    p.handler->name = "prompt";
  });
  w.engine().AddToBuild("Menu", [] {});
  w.engine().LoadFirstScene();
  // The dialog is built hidden, so the search has to include inactive objects.
  auto* handler = engine::FindObjectOfType<Vesk::WatchVideoAdHandler>(true);
  ASSERT_NE(handler, nullptr);
  handler->CallWatchVideoAd("t", "r", [&] { ++rewards; });
  // Runs the dialog's first start, which requests the video; with a load delay of 0 it is ready
  // for the watch below.
  w.Step();
  handler->WatchVideoAd();
  ASSERT_TRUE(ads.IsShowing());
  // The 2 s video is still playing when its scene is replaced. `handler` must not be used from
  // here on.
  engine::SceneManager::LoadScene("Menu");
  w.StepSeconds(3.0f);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(ads.rewardedVideoCompleted.Count(), 0u);
  // Proves that the video did finish, so the zero rewards come from the dropped subscription and
  // not from a video cut short.
  EXPECT_EQ(w.CountLogs("rewarded video completed"), 1);
}

}  // namespace
