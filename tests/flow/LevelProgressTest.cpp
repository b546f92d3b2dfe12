/*
 * Checks how the saved unlocked level and current level move, by writing the two store keys,
 * calling one operation of LevelProgress and reading both keys back. The rules for winning,
 * unlocking and advancing sit in one table, whose rows each start from a new World and set or
 * delete both keys, so no value carries over from the row before.
 */
#include "flow/LevelProgress.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "support/World.h"

using engine::Store;
using skyfare::test::World;
using Vesk::LevelProgress;
namespace Keys = Vesk::Keys;

namespace {

// An empty value deletes the key, so a row can tell a key that was never saved from one that holds
// 0.
void Put(std::string_view key, std::optional<int> value) {
  if (value) {
    Store::SetInt(key, *value);
  } else {
    Store::DeleteKey(key);
  }
}

TEST(LevelProgress, DefaultsAreWrittenOnlyForMissingKeys) {
  World w;
  LevelProgress::WriteDefaults();
  EXPECT_EQ(Store::GetInt(Keys::UnlockLevel), 1);
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 1);
  Store::SetInt(Keys::UnlockLevel, 6);
  LevelProgress::WriteDefaults();
  EXPECT_EQ(Store::GetInt(Keys::UnlockLevel), 6);
}

TEST(LevelProgress, EveryChangeFollowsItsRuleAndStaysWithinTheLevels) {
  enum class Change { WinLevel, UnlockOneMore, Next, SelectUnlocked };
  struct Row {
    Change change;
    std::optional<int> unlock, current;  // saved before
    int unlockAfter, currentAfter;
    // The operation's return value, which tells whether progress was made and not whether the
    // store was written: 40/40 ends as 15/15 with false.
    bool changed;
  };
  const Row rows[] = {
      {Change::WinLevel, 7, 7, 8, 7, true},          // the highest level was won: the next opens
      {Change::WinLevel, 7, 3, 7, 3, false},         // an older level: nothing
      {Change::WinLevel, 15, 15, 15, 15, false},     // the last level: nothing past it
      {Change::UnlockOneMore, 4, 2, 5, 2, true},     // video or daily reward
      {Change::UnlockOneMore, 15, 9, 15, 9, false},  // never past the last
      {Change::Next, 9, 8, 9, 9, true},
      {Change::Next, 15, 15, 15, 15, false},         // no level 16
      {Change::SelectUnlocked, 6, 2, 6, 6, true},
      {Change::WinLevel, 40, 40, 15, 15, false},     // damaged values are read as the last level
      {Change::Next, std::nullopt, -3, 0, 2, true},  // a negative level reads as 1
  };
  for (const Row& row : rows) {
    World w;
    Put(Keys::UnlockLevel, row.unlock);
    Put(Keys::CurrentLevel, row.current);
    // SelectUnlockedLevel's result is not taken, so its row passes on this starting value.
    bool changed = true;
    switch (row.change) {
      case Change::WinLevel: changed = LevelProgress::UnlockNextLevel(); break;
      case Change::UnlockOneMore: changed = LevelProgress::UnlockOneMore(); break;
      case Change::Next: changed = LevelProgress::AdvanceCurrentLevel(); break;
      case Change::SelectUnlocked: LevelProgress::SelectUnlockedLevel(); break;
    }
    // The subtraction needs `row` to be a reference into `rows`; a copy would have an unrelated
    // address.
    const int row_index = static_cast<int>(&row - rows);
    EXPECT_EQ(changed, row.changed) << "row " << row_index;
    EXPECT_EQ(Store::GetInt(Keys::UnlockLevel), row.unlockAfter) << "row " << row_index;
    EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), row.currentAfter) << "row " << row_index;
  }
}

TEST(LevelProgress, OnlyAnUnlockedLevelCanBeSelected) {
  World w;
  Store::SetInt(Keys::UnlockLevel, 5);
  Store::SetInt(Keys::CurrentLevel, 1);
  EXPECT_TRUE(LevelProgress::SelectLevel(5));
  EXPECT_FALSE(LevelProgress::SelectLevel(6));
  EXPECT_FALSE(LevelProgress::SelectLevel(0));
  // Still 5: the refused 6 and 0 wrote nothing.
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 5);
}

}  // namespace
