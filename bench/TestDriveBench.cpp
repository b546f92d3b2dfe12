#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "framework/GameNames.h"
#include "game/scenes/TestDriveScene.h"
#include "gl/GlRenderer.h"

namespace {

using namespace engine;

// CPU seconds of every thread of the process: the rasteriser's threads included, so the work a
// frame costs reads the same on a busy machine.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The test-drive scene in an offscreen 1280x720 window, each frame whole: events, scripted
// throttle and steering, physics, the frame drawn with `samples` per pixel, resolved, shown, and
// waited for. The argument 0 is the baseline: the same frames without anti-aliasing.
void BM_TestDriveFrame_1280x720(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetStderr(false);
  {
    Engine engine;
    ScriptedInput input;
    engine.input().AddSource(&input);
    std::string error;
    auto window = Window::Open(WindowConfig{.width = 1280,
                                            .height = 720,
                                            .vsync = false,
                                            .antiAliasing = static_cast<int>(state.range(0))},
                               error);
    if (!window) {
      state.SkipWithError(("no GL context: " + error).c_str());
      Log::SetStderr(true);
      return;
    }
    Vesk::RegisterTestDriveScene();
    engine.LoadSceneNow(Vesk::Scenes::TestDrive);
    auto& renderer = engine.GetSubsystem<detail::GlRenderer>();
    input.SetAxis("Vertical", 0.6f);
    input.SetAxis("Horizontal", 0.3f);
    auto frame = [&] {
      window->PumpEvents();
      engine.Frame();
      window->Present();
      renderer.Finish();
    };
    for (int i = 0; i < 30; ++i) frame();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) frame();
    state.counters["allThreadsCpuMs/frame"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["samples"] = renderer.antiAliasing();
    engine.input().RemoveSource(&input);
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_TestDriveFrame_1280x720)->Arg(0)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
