#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/CoroutineDelay.h"

namespace Vesk {

/// A count that advances by one per tick (one second at speed 1) on the persistent runner and
/// calls `action` once per run when it reaches the target `seconds`.
///
/// The count runs on the persistent runner and so outlives the scene that started it. Destroying
/// the counter ends its counts at their next wake without calling `action`; `action` itself, bound
/// with `Action::Bind` or `Action::Owned`, is skipped once its object is destroyed.
class TimeCounter : public CoroutineDelay {
 public:
  enum class Format : std::int32_t { minsecs = 0, milisces = 1, milesecesInverse = 2, secs = 3 };

  /// Does not start counting. The target is `m_startFrom` + `m_seconds`.
  TimeCounter(engine::Action OnComplete, float m_seconds, int m_startFrom, bool m_realTime);
  // The counting sequences refer to this object.
  TimeCounter(const TimeCounter&) = delete;
  TimeCounter& operator=(const TimeCounter&) = delete;

  /// Starts a new count from `startFrom` on the runner; a count already running goes on too.
  /// A target that does not exceed `startFrom` completes before this returns.
  void Start(bool isPlay);
  /// Holds the count before its next tick; a tick already waiting still adds one.
  void Pause();
  void Play();
  /// Raises the target: a running count goes on to it, a finished one uses it on the next Start.
  void Plus(float plusSeconds);
  /// Tick length is 1 / speed seconds in integer division, from the next tick on.
  void Speed(int m_speed);
  /// Ends the latest count without calling `action`; the count keeps its value.
  void Stop();
  /// The count as text in `format`, also kept as the last result.
  std::string Output(Format format);

  engine::Coroutine Behaviour() override;

 private:
  engine::Coroutine Counting(std::weak_ptr<const int> life);

  std::string resultString;
  engine::CoroutineHandle coroutine;
  bool isPlaying = true;
  std::int32_t incr = 0;
  std::int32_t speed = 1;
  std::int32_t startFrom = 0;
  // Expires with the counter, telling its counts on the runner to end.
  std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace Vesk
