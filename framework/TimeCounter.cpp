#include "framework/TimeCounter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "framework/CoroutineHandler.h"

namespace Vesk {

namespace {

// Decimal with at least `width` digits and a leading "-" for negative values: -1 at width 2
// reads "-01".
void AppendPadded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  int n = std::snprintf(digits, sizeof digits, "%0*llu", width, static_cast<unsigned long long>(magnitude));
  if (value < 0) out.push_back('-');
  out.append(digits, static_cast<std::size_t>(n));
}

// Truncation toward zero that stays defined for values out of range (a raised target may be huge).
std::int64_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kLimit = 9.2e18f;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min() + 1;
  return static_cast<std::int64_t>(value);
}

}  // namespace

TimeCounter::TimeCounter(engine::Action OnComplete, float m_seconds, int m_startFrom, bool m_realTime)
    : CoroutineDelay(std::move(OnComplete), static_cast<float>(m_startFrom) + m_seconds, m_realTime),
      startFrom(m_startFrom) {}

void TimeCounter::Start(bool isPlay) {
  // Set before the count runs to its first wait: a held start must not begin a tick.
  isPlaying = isPlay;
  coroutine = CoroutineHandler::StartStaticCoroutine(Behaviour());
}

void TimeCounter::Pause() { isPlaying = false; }

void TimeCounter::Play() { isPlaying = true; }

void TimeCounter::Plus(float plusSeconds) { seconds += plusSeconds; }

void TimeCounter::Speed(int m_speed) { speed = m_speed; }

void TimeCounter::Stop() { CoroutineHandler::StopStaticCoroutine(coroutine); }

engine::Coroutine TimeCounter::Behaviour() { return Counting(m_life); }

engine::Coroutine TimeCounter::Counting(std::weak_ptr<const int> life) {
  incr = startFrom;
  while (seconds > static_cast<float>(incr)) {
    // A speed of 0 would divide by zero: it holds the count, like a pause, until it changes.
    if (!isPlaying || speed == 0) {
      co_await engine::WaitUntil([this, &life] { return life.expired() || (isPlaying && speed != 0); });
      if (life.expired()) co_return;
    }
    // Integer division: 1 s at speed 1, no wait (the next frame) at any other speed.
    const int tick = 1 / speed;
    if (realTime) {
      co_await engine::WaitForSecondsRealtime(static_cast<float>(tick));
    } else {
      co_await engine::WaitForSeconds(static_cast<float>(tick));
    }
    if (life.expired()) co_return;
    ++incr;
  }
  // A copy, so a completion action that destroys this counter does not free what is running.
  const engine::Action complete = action;
  complete();
}

std::string TimeCounter::Output(Format format) {
  resultString.clear();
  switch (format) {
    case Format::minsecs: {
      const std::int64_t n = std::int64_t{incr} + 1;
      AppendPadded(resultString, n / 60, 2);
      resultString += " : ";
      AppendPadded(resultString, n % 60, 2);
      break;
    }
    case Format::milisces: AppendPadded(resultString, incr / 1000, 3); break;
    case Format::milesecesInverse: {
      const float r = seconds - static_cast<float>(std::int64_t{incr} + 1);
      AppendPadded(resultString, Truncate(r / 60.0f), 2);
      resultString += " : ";
      AppendPadded(resultString, Truncate(std::fmod(r, 60.0f)), 2);
      break;
    }
    case Format::secs:
    default: AppendPadded(resultString, incr, 2); break;
  }
  return resultString;
}

}  // namespace Vesk
