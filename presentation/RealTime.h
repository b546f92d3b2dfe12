#pragma once

#include "engine/core/Time.h"

namespace Vesk {

/// The real clock, for what must keep moving while the time scale is 0 (interface tweens).
class RealTime {
 public:
  /// Seconds of real time since the application started.
  static float time() { return engine::Time::RealtimeSinceStartup(); }
  /// Real duration of the last frame in seconds.
  static float deltaTime() { return engine::Time::UnscaledDeltaTime(); }
};

}  // namespace Vesk
