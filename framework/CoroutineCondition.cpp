#include "framework/CoroutineCondition.h"

namespace Vesk {

CoroutineCondition::CoroutineCondition(engine::Action m_action, engine::Func<bool> m_condition)
    : CoroutineSequence(std::move(m_action)), condition(std::move(m_condition)) {}

engine::Coroutine CoroutineCondition::Behaviour() {
  if (!condition.IsAlive()) co_return;
  if (!condition()) {
    // A dead condition ends the wait too, so the step does not wait forever on the runner.
    co_await engine::WaitUntil([this] { return !condition.IsAlive() || condition(); });
    if (!condition.IsAlive()) co_return;
  }
  action();
}

}  // namespace Vesk
