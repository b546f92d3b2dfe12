#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/scenes/RouteScene.h"
#include "game/scenes/TestDriveScene.h"

namespace {

/// A headless engine with one scene built and settled.
struct Scene {
  std::unique_ptr<engine::Engine> engine;

  explicit Scene(const std::function<void()>& build) {
    engine::Log::SetStderr(false);
    engine::EngineConfig config;
    config.frameTime = 1.0f / 64.0f;
    engine = std::make_unique<engine::Engine>(config);
    build();
    engine->RunFrames(64);
  }
  ~Scene() {
    engine.reset();
    engine::Log::SetStderr(true);
  }
};

// Frames of the scene `build` makes, with the allocations each one made.
void Frames(benchmark::State& state, const std::function<void()>& build) {
  Scene scene(build);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = skyfare::bench::AllocationCount();
    scene.engine->RunFrames(1);
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

// One frame of the route scene while the bike waits before its first point: the test-drive
// frame plus the route's per-frame work (the arrow turned at the next point, the countdown text
// written, the route point's trigger in the physics step).
void BM_RouteSceneFrame(benchmark::State& state) { Frames(state, Vesk::BuildRouteScene); }
BENCHMARK(BM_RouteSceneFrame);

// Baseline: the same frame of the test-drive scene the route is laid on.
void BM_TestDriveSceneFrame(benchmark::State& state) { Frames(state, Vesk::BuildTestDriveScene); }
BENCHMARK(BM_TestDriveSceneFrame);

}  // namespace
