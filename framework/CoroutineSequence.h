#pragma once

#include "engine/core/Delegate.h"
#include "engine/coroutine/Coroutine.h"

namespace Vesk {

/// One step of a step list: a wait, then `action`.
///
/// `Behaviour()` returns a sequence that refers to this step, so the step must outlive it; the
/// runner's entry points hold their steps by `std::shared_ptr` for as long as they run.
class CoroutineSequence {
 public:
  /// Called when the step's wait is over. Bound with `Action::Bind` or `Action::Owned`, it is
  /// skipped once its object is destroyed; a plain lambda is always called.
  engine::Action action;

  virtual ~CoroutineSequence() = default;

  /// A new sequence for this step; the caller starts it or awaits it.
  virtual engine::Coroutine Behaviour() = 0;

 protected:
  CoroutineSequence() = default;
  explicit CoroutineSequence(engine::Action m_action) : action(std::move(m_action)) {}
  CoroutineSequence(const CoroutineSequence&) = default;
  CoroutineSequence& operator=(const CoroutineSequence&) = default;
};

}  // namespace Vesk
