#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A local calendar date and wall-clock time, as the player's desktop shows it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  ///< 1..12
  int day = 1;    ///< 1..days of the month
  int hour = 0;   ///< 0..23
  int minute = 0;
  int second = 0;

  /// The one text form the game saves and logs: "YYYY-MM-DD HH:MM:SS", zero padded, 24-hour.
  std::string ToText() const;
  /// Reads exactly the ToText form back; any other text or an impossible date or time is nullopt.
  static std::optional<LocalDateTime> FromText(std::string_view text);
  /// Year 1..9999, a real calendar date (leap years counted) and a time of day.
  bool IsValid() const;
  /// Days since 1970-01-01 of the calendar date only; later dates compare greater.
  std::int64_t DayNumber() const;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

/// Days in `month` of `year` (Gregorian), 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

/// The local date and time. Tests replace the source so dates are fixed.
class LocalClock {
 public:
  using Source = std::function<LocalDateTime()>;
  static LocalDateTime Now();
  /// An empty source returns to the system clock.
  static void SetSource(Source source);
};

}  // namespace engine
