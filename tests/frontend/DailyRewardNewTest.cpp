#include "frontend/DailyRewardNew.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Store.h"
#include "engine/platform/LocalClock.h"
#include "frontend/MenuFixture.h"

using engine::LocalDateTime;
using engine::Store;

namespace {

/// The menu scene with the local clock set by the test.
struct DailyReward : ::testing::Test {
  skyfare::test::MenuWorld world;
  skyfare::test::MenuParts& m = world.m;
  LocalDateTime today{2026, 12, 23, 20, 15, 0};

  DailyReward() {
    engine::LocalClock::SetSource([this] { return today; });
  }
  ~DailyReward() override { engine::LocalClock::SetSource({}); }

  bool Offered() const { return m.Shown(m.dailyPanel) && m.daily->IsOfferPending(); }
  std::string Last() const { return Store::GetString("LastDateTime"); }
};

TEST_F(DailyReward, FirstRunOffersAtOnceAndRecordsTheOfferNextVisitTheSameDayOffersNothing) {
  world.OpenMenu();
  EXPECT_TRUE(Offered());
  EXPECT_EQ(Last(), "2026-12-23 20:15:00");

  today.hour = 23;
  world.OpenMenu();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Last(), "2026-12-23 20:15:00");
}

TEST_F(DailyReward, ClaimUnlocksOneLevelOnceClosesThePanelAndRecordsTheClaim) {
  Store::SetInt("UnlockLevel", 5);
  Store::SetString("LastDateTime", "2026-12-22 09:00:00");
  world.OpenMenu();
  ASSERT_TRUE(Offered());

  today.minute = 40;
  m.daily->DailyRewardClaim();
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 6);
  EXPECT_EQ(Last(), "2026-12-23 20:40:00");
  EXPECT_FALSE(m.Shown(m.dailyPanel));
  EXPECT_TRUE(m.click->isPlaying());

  // A second tap (or a claim scripted with the panel forced open) gives nothing more.
  m.click->Stop();
  m.dailyPanel->SetActive(true);
  m.daily->DailyRewardClaim();
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 6);
  EXPECT_FALSE(m.click->isPlaying());
}

TEST_F(DailyReward, ClaimWithoutAnOfferDoesNothing) {
  Store::SetInt("UnlockLevel", 5);
  Store::SetString("LastDateTime", "2026-12-23 08:00:00");
  world.OpenMenu();
  ASSERT_FALSE(Offered());
  m.daily->DailyRewardClaim();
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 5);
  EXPECT_EQ(Last(), "2026-12-23 08:00:00");
}

TEST_F(DailyReward, AllLevelsUnlockedOffersNothingWhateverTheSavedDate) {
  Store::SetInt("UnlockLevel", 15);
  for (const char* last : {"", "2020-01-01 00:00:00", "garbage"}) {
    if (*last) Store::SetString("LastDateTime", last);
    world.OpenMenu();
    EXPECT_FALSE(Offered()) << last;
  }
}

// The reward is due when today's calendar date is later than the saved one's; time of day and
// day-of-month numbers play no part.
TEST_F(DailyReward, OfferFollowsTheCalendarDateAcrossMonthAndYearEnds) {
  struct Row {
    const char* last;
    LocalDateTime today;
    bool offered;
  };
  const Row rows[] = {
      {"2026-01-02 23:59:59", {2026, 1, 3, 0, 0, 1}, true},    // next day, two seconds later
      {"2026-01-02 00:00:00", {2026, 1, 2, 23, 59, 59}, false},  // same day, however late
      {"2026-01-31 12:00:00", {2026, 2, 1, 8, 0, 0}, true},     // claimed on the 31st: the 1st is due
      {"2026-01-31 12:00:00", {2026, 3, 15, 8, 0, 0}, true},    // and every later month too
      {"2026-03-10 12:00:00", {2026, 4, 5, 8, 0, 0}, true},     // a lower day number of a later month
      {"2026-03-10 12:00:00", {2026, 4, 10, 8, 0, 0}, true},    // the same day number a month on
      {"2026-03-10 12:00:00", {2026, 3, 11, 8, 0, 0}, true},
      {"2026-12-31 23:00:00", {2027, 1, 1, 0, 30, 0}, true},    // across the year end
      {"2026-12-31 23:00:00", {2026, 12, 31, 23, 59, 0}, false},
      {"2026-06-15 12:00:00", {2027, 6, 15, 12, 0, 0}, true},   // a year on, same day and hour
      {"2024-02-28 10:00:00", {2024, 2, 29, 10, 0, 0}, true},   // leap day
  };
  for (const Row& row : rows) {
    Store::SetString("LastDateTime", row.last);
    today = row.today;
    world.OpenMenu();
    EXPECT_EQ(Offered(), row.offered) << row.last << " -> " << row.today.ToText();
    EXPECT_EQ(Last(), row.last) << "a check alone leaves the saved date";
  }
}

TEST_F(DailyReward, ClockSetBackOffersNothingTodayRewritesTheDateAndOffersTomorrow) {
  Store::SetString("LastDateTime", "2027-03-01 10:00:00");
  world.OpenMenu();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Last(), "2026-12-23 20:15:00");
  EXPECT_EQ(world.w.CountLogs("is after today"), 1);

  today = {2026, 12, 24, 7, 0, 0};
  world.OpenMenu();
  EXPECT_TRUE(Offered());
}

TEST_F(DailyReward, UnreadableDateCountsAsMissingOffersAndIsRewritten) {
  for (const char* bad : {"12/22/2026 09:00:00", "2026-02-30 10:00:00", ""}) {
    Store::SetString("LastDateTime", bad);
    world.w.ClearLogs();
    world.OpenMenu();
    EXPECT_TRUE(Offered()) << bad;
    EXPECT_EQ(Last(), "2026-12-23 20:15:00") << bad;
    EXPECT_EQ(world.w.CountLogs("is not a date"), 1) << bad;
  }
}

TEST_F(DailyReward, ClaimShowsTheNewLevelUnlockedAtOnceInAnOpenedLevelSelection) {
  Store::SetInt("UnlockLevel", 3);
  Store::SetString("LastDateTime", "2026-12-20 10:00:00");
  world.OpenMenu();
  m.menu->OnclickPlay();  // the level selection starts and shows levels 1..3 unlocked
  world.w.Step();
  m.menu->ShowMenu();
  ASSERT_EQ(m.LockedLevels().front(), 4);

  m.daily->DailyRewardClaim();
  EXPECT_EQ(m.LockedLevels().front(), 5);
}

}  // namespace
