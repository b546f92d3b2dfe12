/*
 * Waits on one of two clocks, then calls the action inherited from the base step.
 */
#include "framework/CoroutineDelay.h"

namespace Vesk {

CoroutineDelay::CoroutineDelay(engine::Action m_action, float m_seconds, bool m_realTime)
    : CoroutineSequence(std::move(m_action)), seconds(m_seconds), realTime(m_realTime) {}

engine::Coroutine CoroutineDelay::Behaviour() {
  // Both fields are read once, before the wait begins.
  if (realTime) {
    co_await engine::WaitForSecondsRealtime(seconds);
  } else {
    co_await engine::WaitForSeconds(seconds);
  }
  action();
}

}  // namespace Vesk
