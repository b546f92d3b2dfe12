#pragma once

#include "framework/CoroutineSequence.h"

namespace Vesk {

/// A step that waits until `condition` returns true, then calls `action`.
class CoroutineCondition : public CoroutineSequence {
 public:
  /// Tested at once and then once a frame. A condition bound to an object that has been
  /// destroyed can never hold: the step then ends without calling `action`.
  engine::Func<bool> condition;

  CoroutineCondition(engine::Action m_action, engine::Func<bool> m_condition);

  engine::Coroutine Behaviour() override;
};

}  // namespace Vesk
