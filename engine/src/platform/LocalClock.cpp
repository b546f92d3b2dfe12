/*
 * Gives the local time as calendar fields, converts it to and from a fixed 19-character text, and
 * numbers days so that dates can be subtracted. Now asks the source given to SetSource, or the
 * system clock when that is empty. FromText returns only values that pass IsValid, while ToText
 * prints the fields unchecked.
 */
#include "engine/platform/LocalClock.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {

LocalClock::Source& CurrentSource() {
  static LocalClock::Source source;
  return source;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Reads exactly `width` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t pos, int width, int& out) {
  // The output is written only after all digits have been read, so a failure leaves it untouched.
  // Signs and spaces are refused.
  if (pos + static_cast<std::size_t>(width) > text.size()) return false;
  int value = 0;
  for (int i = 0; i < width; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool LocalDateTime::IsValid() const {
  // The month is tested before DaysInMonth is asked, and the day limit follows the year: 29
  // February passes in 2024 but not in 2023.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string LocalDateTime::ToText() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

std::optional<LocalDateTime> LocalDateTime::FromText(std::string_view text) {
  // "YYYY-MM-DD HH:MM:SS": 19 characters, separators at fixed places.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  LocalDateTime t;
  if (!ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 5, 2, t.month) || !ReadDigits(text, 8, 2, t.day) ||
      !ReadDigits(text, 11, 2, t.hour) || !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second))
    return std::nullopt;
  if (!t.IsValid()) return std::nullopt;
  return t;
}

// Day 0 is 1970-01-01: y is 1969, era 4, yearOfEra 369 and dayOfYear 306, so dayOfEra is 135080,
// and 4 * 146097 + 135080 - 719468 = 0.
std::int64_t LocalDateTime::DayNumber() const {
  // Days from the civil date, counting in eras of 400 years that begin on 1 March.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted by 399 to round down.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t m = month;
  // Months count from March as 0, and 153 is the length of five months from there. For 1 April
  // this gives (153 + 2) / 5 = 31, the days of March.
  const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

LocalDateTime LocalClock::Now() {
  if (const Source& source = CurrentSource()) return source();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
  return t;
}

// Passing an empty source brings back the system clock.
void LocalClock::SetSource(Source source) { CurrentSource() = std::move(source); }

}  // namespace engine
