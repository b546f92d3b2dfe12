// The saved date text ("LastDateTime"): what FromText accepts is a valid date whose text is the
// input itself; every valid date reads back from its text, and the next day is one day later.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/LocalClock.h"

using engine::LocalDateTime;
using skyfare::fuzz::Require;

namespace {

LocalDateTime NextDay(LocalDateTime t) {
  if (++t.day > engine::DaysInMonth(t.year, t.month)) {
    t.day = 1;
    if (++t.month > 12) {
      t.month = 1;
      ++t.year;
    }
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = skyfare::fuzz::Text(data, size);
  if (const auto read = LocalDateTime::FromText(text)) {
    Require(read->IsValid(), "FromText gave an invalid date");
    Require(read->ToText() == text, "FromText accepted a text that is not the date's own form");
  }

  // The same bytes as six fields, as a damaged or hand-edited value could hold them.
  int fields[6] = {};
  std::memcpy(fields, data, std::min(size, sizeof fields));
  const LocalDateTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  if (!t.IsValid()) return 0;
  const auto back = LocalDateTime::FromText(t.ToText());
  Require(back && *back == t, "a valid date does not read back from its text");
  const LocalDateTime next = NextDay(t);
  if (next.IsValid()) Require(next.DayNumber() == t.DayNumber() + 1, "the next day is not one day later");
  return 0;
}
