/*
 * Gives game code the current engine's time state, narrowing its clocks to float; the one setter
 * writes the time scale straight into that state.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::DeltaTime() {
  const TimeState& t = Engine::Current().time();
  // Inside a physics step the fixed length is returned, so callers need not ask which step they
  // are in.
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::ElapsedTime() { return static_cast<float>(Engine::Current().time().time); }
float Time::UnscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::RealtimeSinceStartup() {
  return static_cast<float>(Engine::Current().time().realtimeSinceStartup);
}
float Time::TimeScale() { return Engine::Current().time().timeScale; }
// Negative and NaN scales both fail the comparison and become 0.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = scale > 0.0f ? scale : 0.0f; }
std::uint64_t Time::FrameCount() { return Engine::Current().time().frameCount; }

}  // namespace engine
