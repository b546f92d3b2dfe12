/*
 * Runs the rewarded-video service through loading, showing, closing and completing, with time
 * driven by the test's World. A load makes a video available after a delay, a show uses it up and
 * opens an overlay with a countdown, and the reward callback fires only if the video runs to its
 * end. The tests watch that callback, the availability flag, the overlay and the log. The overlay
 * is null until a video has been shown, so the helpers that look inside it need a successful show
 * first.
 */
#include "engine/platform/Advertising.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using engine::Advertising;
using skyfare::test::World;

namespace {

constexpr int kPlacement = Advertising::kRewardedPlacement;

// Members are initialised in the order they are declared, so the World exists before
// Advertising::Get() runs.
struct Ads : ::testing::Test {
  World w;
  Advertising& ads = Advertising::Get();
  std::vector<int> completed;

  Ads() {
    // The step times in the tests are chosen around these values: 0.9 s is short of the load delay
    // and 1.1 s is past it, while 3.1 s outlasts the video.
    ads.settings = {.fill = true, .loadDelay = 1.0f, .videoLength = 3.0f};
    ads.rewardedVideoCompleted.Add([this](int placement) { completed.push_back(placement); });
  }

  engine::Vector2 CloseButtonCentre() {
    // The button's screen rectangle comes from layout, so layout has to run before it is read.
    engine::UiSystem::Get().Layout(1280, 720);
    auto* close = ads.overlay()->transform().Find(Advertising::kCloseButtonName);
    return close->gameObject().GetComponent<engine::Button>()->screenRect().center();
  }
  std::string Countdown() {
    return ads.overlay()->transform().Find("Countdown")->gameObject().GetComponent<engine::Text>()->text;
  }
};

// Uses a plain World because the fixture already calls Get(), after which Find() could no longer
// return null.
TEST(AdsPresence, AbsentUntilStartedAndKeepsTheConsentAnswer) {
  World w;
  EXPECT_EQ(Advertising::Find(), nullptr);
  Advertising& ads = Advertising::Get();
  EXPECT_EQ(Advertising::Find(), &ads);
  EXPECT_FALSE(ads.initialized());
  ads.Initialize(false);
  EXPECT_FALSE(ads.consent());
  ads.Initialize(true);  // a repeated initialisation is accepted; the latest answer holds
  EXPECT_TRUE(ads.consent());
  EXPECT_EQ(ads.initializeCount(), 2);
  // Two initialisations but one matching line, since the first answer was a refusal.
  EXPECT_EQ(w.CountLogs("consent granted"), 1);
}

TEST_F(Ads, LoadTakesItsDelayInRealTimeAlsoWhileTheGameIsFrozen) {
  // Scaled time stands still from here on, so a load timer that ran on it would never finish.
  engine::Time::SetTimeScale(0.0f);
  ads.LoadRewardedVideo(kPlacement);
  w.StepSeconds(0.9f);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable(kPlacement));
  w.StepSeconds(0.2f);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable(kPlacement));
  ads.LoadRewardedVideo(kPlacement);  // already ready: stays ready
  EXPECT_TRUE(ads.IsRewardedVideoAvailable(kPlacement));
}

TEST_F(Ads, AVideoWatchedToTheEndCompletesOnceThenTheNextOneLoads) {
  ads.LoadRewardedVideo(kPlacement);
  w.StepSeconds(1.0f);
  ASSERT_TRUE(ads.ShowRewardedVideo(kPlacement));
  EXPECT_TRUE(ads.overlay()->activeInHierarchy());
  EXPECT_FALSE(ads.IsRewardedVideoAvailable(kPlacement));  // one video, one show
  w.Step();
  // The countdown rounds up: just under 3 s left still reads 3, and after 2.5 s more the remaining
  // half second reads 1.
  EXPECT_EQ(Countdown(), "Reward in 3 s");
  w.StepSeconds(2.5f);
  EXPECT_EQ(Countdown(), "Reward in 1 s");
  EXPECT_TRUE(completed.empty());
  w.StepSeconds(0.6f);
  EXPECT_EQ(completed, std::vector<int>{kPlacement});
  EXPECT_FALSE(ads.overlay()->activeInHierarchy());
  // Long enough for a second reward to show up if one were sent. It also covers the 1 s load of
  // the next video, which starts without another load call.
  w.StepSeconds(5.0f);
  EXPECT_EQ(completed.size(), 1u);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable(kPlacement));
}

TEST_F(Ads, ClosingEarlyThroughTheCloseButtonGivesNoRewardAndTheVideoCoversTheGame) {
  auto& canvas = skyfare::test::MakeCanvas("Game", 10);
  // A game button right under the close button: the video must keep the press from it.
  int gameClicks = 0;
  ads.LoadRewardedVideo(kPlacement);
  w.StepSeconds(1.0f);
  ASSERT_TRUE(ads.ShowRewardedVideo(kPlacement));
  w.Step();
  const engine::Vector2 close = CloseButtonCentre();
  // Made only now because its place depends on the close button, which exists once the overlay is
  // up.
  skyfare::test::MakeButton("Under", canvas.transform(), close).onClick.AddListener([&] { ++gameClicks; });
  w.input().Click(close);
  w.Step(3);
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_FALSE(ads.overlay()->activeInHierarchy());
  // Runs past the 3 s length, so a video that was only hidden and still counting would pay out
  // here.
  w.StepSeconds(4.0f);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(w.CountLogs("closed early"), 1);
}

TEST_F(Ads, NoFillUnknownPlacementAndShowingWithoutAVideoAreRefused) {
  ads.settings.fill = false;
  ads.LoadRewardedVideo(kPlacement);
  w.StepSeconds(2.0f);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable(kPlacement));
  EXPECT_EQ(w.CountLogs("no fill"), 1);
  EXPECT_FALSE(ads.ShowRewardedVideo(kPlacement));
  EXPECT_EQ(w.CountLogs("no rewarded video ready"), 1);

  // Any number other than kPlacement would do; it is refused by the load call itself, before any
  // delay.
  ads.LoadRewardedVideo(3);
  EXPECT_EQ(w.CountLogs("no rewarded-video placement 3"), 1);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable(3));
  EXPECT_EQ(ads.overlay(), nullptr);
  EXPECT_TRUE(completed.empty());
}

// With no delay and no length, everything happens without a frame. Show still returns true though
// the video is already over, and the callback runs before it returns, so callers must be ready for
// that.
TEST_F(Ads, AZeroLengthVideoCompletesInsideTheShowCall) {
  ads.settings = {.fill = true, .loadDelay = 0.0f, .videoLength = 0.0f};
  ads.LoadRewardedVideo(kPlacement);
  ASSERT_TRUE(ads.IsRewardedVideoAvailable(kPlacement));
  ASSERT_TRUE(ads.ShowRewardedVideo(kPlacement));
  EXPECT_EQ(completed, std::vector<int>{kPlacement});
  EXPECT_FALSE(ads.IsShowing());
}

TEST_F(Ads, TheVideoPlaysOnAcrossASceneLoad) {
  w.engine().AddToBuild("A", [] {});
  w.engine().AddToBuild("B", [] {});
  w.engine().LoadFirstScene();
  ads.LoadRewardedVideo(kPlacement);
  w.StepSeconds(1.0f);
  ASSERT_TRUE(ads.ShowRewardedVideo(kPlacement));
  // Replaces the scene in mid-video; the overlay's timer and the callback must outlive it.
  engine::SceneManager::LoadScene("B");
  w.StepSeconds(3.1f);
  EXPECT_EQ(completed, std::vector<int>{kPlacement});
}

}  // namespace
