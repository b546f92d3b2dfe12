#pragma once

namespace engine::detail {

/// Points at which process-wide state that belongs to one game's run goes back to its defaults.
enum RunStatePoint : unsigned {
  kAtEngineStart = 1,
  kAtEngineEnd = 2,
  kAtSceneLoad = 4,
};

/// Registers `reset` for the points in `when`. A module holds one of these beside the state it
/// resets, so the core resets lighting, layer names or analytics without including those modules;
/// a module the program does not link has no state to reset.
struct RunStateHook {
  RunStateHook(unsigned when, void (*reset)());
};

/// Runs every hook registered for `point`, in registration order.
void ResetRunState(RunStatePoint point);

}  // namespace engine::detail
