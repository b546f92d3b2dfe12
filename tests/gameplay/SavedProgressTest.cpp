/*
 * Checks that the saved level, unlocked level and selected player are read back within their
 * range, with an out-of-range value corrected in the store and reported by one warning. A table of
 * saved values drives the first test, which reads each value twice. The second test covers a
 * selection read when there is nothing to select from.
 */
#include "gameplay/SavedProgress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Store.h"
#include "support/World.h"

using engine::Store;
using skyfare::test::World;
using Vesk::SavedProgress;

namespace {

TEST(SavedProgress, ClampsWritesBackAndWarnsOnce) {
  struct Row {
    const char* key;
    std::optional<int> saved;  // nullopt: key missing
    int expected;
    const char* note;
  };
  const Row rows[] = {
      {"CurrentLevel", std::nullopt, 1, "missing: the first level, nothing written"},
      {"CurrentLevel", 0, 1, "below the range"},
      {"CurrentLevel", 15, 15, "the last level"},
      {"CurrentLevel", 16, 15, "past the last level"},
      {"CurrentLevel", -2147483647 - 1, 1, "the smallest integer"},
      {"UnlockLevel", 99, 15, "past the last level"},
      {"UnlockLevel", 7, 7, "in range"},
      {"SelectedPlayer", std::nullopt, 0, "missing"},
      {"SelectedPlayer", 3, 2, "past the list of three"},
      {"SelectedPlayer", -1, 0, "negative"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + ": " + row.note);
    // A new World per row keeps the warning counts apart: the saved 0 warns about CurrentLevel,
    // and the next row, 15, must count none.
    World w;
    if (row.saved) Store::SetInt(row.key, *row.saved);
    const std::string key = row.key;
    auto read = [&] {
      if (key == "CurrentLevel") return SavedProgress::CurrentLevel();
      if (key == "UnlockLevel") return SavedProgress::UnlockLevel();
      return SavedProgress::SelectedPlayer(3);
    };
    EXPECT_EQ(read(), row.expected);
    EXPECT_EQ(read(), row.expected);  // a second reader sees the same value, without a warning
    // A missing key gives the default without counting as clamped, while 16 read as 15 counts one
    // warning over both reads.
    const bool clamped = row.saved && *row.saved != row.expected;
    EXPECT_EQ(w.CountLogs("warning: Saved \"" + key + "\""), clamped ? 1 : 0);
    EXPECT_EQ(Store::HasKey(row.key), row.saved.has_value());
    if (row.saved) {
      EXPECT_EQ(Store::GetInt(row.key), row.expected);
    }
  }
}

TEST(SavedProgress, SelectedPlayerWithoutVehiclesLeavesTheSaveAlone) {
  World w;
  Store::SetInt("SelectedPlayer", 4);
  EXPECT_EQ(SavedProgress::SelectedPlayer(0), 0);
  // With a count of 0 no index is valid, so the stored 4 must survive instead of being overwritten
  // by the returned 0.
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 4);
  EXPECT_EQ(w.CountLogs("warning"), 0);
}

}  // namespace
