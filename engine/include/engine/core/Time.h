#pragma once

#include <cstdint>

namespace engine {

/// The clocks of one engine. Scaled values stand still while the time scale is 0.
struct TimeState {
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// The game's view of the current engine's clocks.
class Time {
 public:
  /// Seconds of scaled time this frame (the fixed step inside FixedUpdate), capped at 1/3 s.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  /// Scaled seconds since the engine started.
  static float ElapsedTime();
  static float UnscaledTime();
  static float RealtimeSinceStartup();
  static float TimeScale();
  /// Negative values are taken as 0.
  static void SetTimeScale(float scale);
  static std::uint64_t FrameCount();
};

}  // namespace engine
