#pragma once

#include "framework/CoroutineSequence.h"

namespace Vesk {

/// A step that waits `seconds`, on the real clock or the scaled one, then calls `action`.
class CoroutineDelay : public CoroutineSequence {
 public:
  /// Zero or fewer seconds still yield: the action runs on the next frame.
  float seconds = 0.0f;
  /// True: real time, which runs at time scale 0. False: scaled time, which stands still there.
  bool realTime = false;

  CoroutineDelay(engine::Action m_action, float m_seconds, bool m_realTime);

  engine::Coroutine Behaviour() override;
};

}  // namespace Vesk
