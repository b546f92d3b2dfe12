#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "frontend/MenuFixture.h"

namespace {

// The menu scene with the level selection open: the screens' per-frame work (the marker kept on
// the saved level, the back key polled) on top of the engine's frame.
void MenuFrames(benchmark::State& state, bool screensRun) {
  skyfare::test::MenuWorld world;
  world.OpenMenu();
  world.m.menu->OnclickPlay();
  world.w.StepSeconds(0.5f);
  if (!screensRun) {
    world.m.menu->SetEnabled(false);
    world.m.levels->SetEnabled(false);
  }
  world.w.Step(8);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = skyfare::bench::AllocationCount();
    world.w.Step();
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}

void BM_MenuFrame_LevelSelectionOpen(benchmark::State& state) { MenuFrames(state, true); }
BENCHMARK(BM_MenuFrame_LevelSelectionOpen);

// Baseline: the same scene and UI tree with the screens switched off.
void BM_Baseline_MenuFrame_ScreensOff(benchmark::State& state) { MenuFrames(state, false); }
BENCHMARK(BM_Baseline_MenuFrame_ScreensOff);

}  // namespace
