/*
 * Drives the level selection screen through a complete menu scene. A test puts UnlockLevel and
 * CurrentLevel in the Store where the defaults will not do, opens the screen by way of the menu,
 * then taps, watches a video or waits. Results are read from the Store, the lock icons, the marker
 * and the scrollbar.
 */
#include "frontend/LevelSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "frontend/MenuFixture.h"

using engine::Store;

namespace {

struct Levels : ::testing::Test {
  skyfare::test::MenuWorld world;
  skyfare::test::MenuParts& m = world.m;

  // Seed the Store before calling this: the last step runs the screen's start, which reads the
  // saved levels and writes corrected ones back.
  void Open() {
    world.OpenMenu();
    m.menu->OnclickPlay();
    world.w.Step();  // the screen's first start
  }
  // Builds the expected lock list: with 7 levels unlocked, From(8) gives 8 to 15.
  static std::vector<int> From(int first) {
    std::vector<int> out;
    for (int level = first; level <= 15; ++level) out.push_back(level);
    return out;
  }
};

TEST_F(Levels, FirstRunSelectsLevelOneWithOnlyItsLockHidden) {
  Open();
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 1);
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(m.LockedLevels(), From(2));
  EXPECT_EQ(m.MarkedLevel(), 1);
  world.w.StepSeconds(0.2f);
  EXPECT_EQ(m.scrollbar->value(), 0.0f);
}

TEST_F(Levels, SevenUnlockedSelectsSevenScrollsAfterATenthAndTapsObeyTheLocks) {
  Store::SetInt("UnlockLevel", 7);
  Store::SetInt("CurrentLevel", 2);
  Open();
  EXPECT_EQ(m.LockedLevels(), From(8));
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 7);
  EXPECT_EQ(m.MarkedLevel(), 7);
  EXPECT_EQ(m.scrollbar->value(), 0.0f);
  world.w.StepSeconds(0.1f);
  // Level 7 is six steps along the 14 gaps between 15 buttons, hence 6/14. The zero checked before
  // the wait shows that the scroll is delayed.
  EXPECT_FLOAT_EQ(m.scrollbar->value(), 6.0f / 14.0f);

  m.levels->OnClickLevel(9);
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 7);
  EXPECT_TRUE(m.click->isPlaying());
  m.levels->OnClickLevel(3);
  world.w.Step();
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 3);
  EXPECT_EQ(m.MarkedLevel(), 3);

  // Back and forth with the main menu keeps the tapped level.
  m.levels->OnClickBack();
  m.menu->OnclickPlay();
  world.w.Step();
  EXPECT_EQ(m.MarkedLevel(), 3);

  // 0 and 16 are the nearest values outside 1 to 15. Each of the four must log once, giving the
  // count of 4.
  for (int bad : {0, -1, 16, 1 << 30}) m.levels->OnClickLevel(bad);
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 3);
  EXPECT_EQ(world.w.CountLogs("tap ignored"), 4);
}

TEST_F(Levels, OutOfRangeSavedLevelsAreClampedAndWrittenBack) {
  Store::SetInt("UnlockLevel", 40);
  Store::SetInt("CurrentLevel", -3);
  Open();
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 15);
  // Opening selects the highest unlocked level, so -3 becomes 15 and not 1.
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 15);
  EXPECT_TRUE(m.LockedLevels().empty());
  EXPECT_EQ(m.MarkedLevel(), 15);
}

TEST_F(Levels, AWatchedVideoUnlocksTheNextLevelAndSelectsItTheButtonGoesWhenAllAreUnlocked) {
  auto& ads = engine::Advertising::Get();
  ads.settings = {.fill = true, .loadDelay = 0.1f, .videoLength = 1.0f};
  Store::SetInt("UnlockLevel", 14);
  Open();
  ASSERT_TRUE(m.levelVideoButton->activeSelf());
  m.levels->WatchVideoAd();
  EXPECT_EQ(m.prompt.title->text, "Unlock Level");
  EXPECT_EQ(m.prompt.reward->text, "Watch video ad to unlock level.");
  // 0.2 s covers the 0.1 s load delay; the 1.1 s wait below outlasts the 1 s video.
  world.w.StepSeconds(0.2f);
  m.prompt.watch->onClick.Invoke();
  world.w.StepSeconds(1.1f);
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 15);
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 15);
  EXPECT_EQ(m.MarkedLevel(), 15);
  EXPECT_TRUE(m.LockedLevels().empty());
  EXPECT_FALSE(m.levelVideoButton->activeSelf()) << "a video that can give nothing is not offered";

  m.levels->WatchVideoAd();
  EXPECT_FALSE(m.prompt.handler->IsOpen());
}

TEST_F(Levels, VideoButtonStaysHiddenWithoutTheAdsSdk) {
  ASSERT_EQ(engine::Advertising::Find(), nullptr);
  Open();
  EXPECT_FALSE(m.levelVideoButton->activeSelf());
}

TEST_F(Levels, RewardNeverSelectsPastTheUnlockedLevels) {
  Store::SetInt("UnlockLevel", 4);
  Open();
  m.levels->OnClickLevel(3);
  // The first reward moves the selection from 3 to 4; the second is held at 4, the unlocked count.
  m.levels->Reward();
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 4);
  m.levels->Reward();
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 4);
}

}  // namespace
