/*
 * Checks the date-time value type and the replaceable clock: strict text parsing, day numbers that
 * ignore the time of day, and a source that tests can swap in. The source is global, so a test
 * that sets it has to clear it.
 */
#include "engine/platform/LocalClock.h"

#include <gtest/gtest.h>

namespace {

using engine::LocalDateTime;

TEST(LocalClockTest, TextRoundTripsAndRejectsAnythingElse) {
  const LocalDateTime t{2024, 2, 29, 23, 5, 9};
  EXPECT_EQ(t.ToText(), "2024-02-29 23:05:09");
  // FromText gives an optional, which equals `t` only if it holds a value and all fields match.
  EXPECT_EQ(LocalDateTime::FromText(t.ToText()), t);

  const char* bad[] = {
      "",                      // empty
      "2024-02-30 10:00:00",   // no 30 February
      "2023-02-29 10:00:00",   // not a leap year
      "1900-02-29 10:00:00",   // century, not a leap year
      "2024-13-01 10:00:00",   // month
      "2024-00-10 10:00:00",   // month zero
      "2024-01-10 24:00:00",   // hour
      "2024-01-10 10:60:00",   // minute
      "0000-01-10 10:00:00",   // year zero
      "2024-1-10 10:00:00",    // unpadded
      "2024-01-10T10:00:00",   // other separator
      "2024-01-10 10:00:00 ",  // trailing text
      "12/23/2026 20:02:48",   // another platform's default form
      "+024-01-10 10:00:00",   // sign instead of a digit
  };
  for (const char* text : bad) EXPECT_FALSE(LocalDateTime::FromText(text).has_value()) << text;
  EXPECT_TRUE(LocalDateTime::FromText("2000-02-29 00:00:00").has_value());  // 400-year leap
}

TEST(LocalClockTest, DayNumbersCountCalendarDaysAcrossMonthsAndYears) {
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((LocalDateTime{1970, 1, 1}.DayNumber()), 0);
  // 2000 is a leap year, so 29 February lies between the two dates.
  EXPECT_EQ((LocalDateTime{2000, 3, 1}.DayNumber() - LocalDateTime{2000, 2, 28}.DayNumber()), 2);
  // One second apart, yet one day: the date counts, not the hours elapsed.
  EXPECT_EQ((LocalDateTime{2027, 1, 1}.DayNumber() - LocalDateTime{2026, 12, 31, 23, 59, 59}.DayNumber()), 1);
  EXPECT_EQ((LocalDateTime{2026, 12, 23, 0, 0, 0}.DayNumber()), (LocalDateTime{2026, 12, 23, 23, 59, 59}.DayNumber()));
  EXPECT_LT((LocalDateTime{1969, 12, 31}.DayNumber()), 0);
}

TEST(LocalClockTest, SourceReplacesTheSystemClockUntilCleared) {
  engine::LocalClock::SetSource([] { return LocalDateTime{2030, 6, 1, 12, 0, 0}; });
  EXPECT_EQ(engine::LocalClock::Now().ToText(), "2030-06-01 12:00:00");
  engine::LocalClock::SetSource({});
  // The real time can't be predicted, so only its validity is checked.
  EXPECT_TRUE(engine::LocalClock::Now().IsValid());
}

}  // namespace
