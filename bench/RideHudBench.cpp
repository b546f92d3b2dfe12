#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameNames.h"
#include "game/hud/RideHud.h"
#include "game/scenes/TestDriveScene.h"
#include "gl/GlRenderer.h"

namespace {

using namespace engine;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Frames alternate in runs of this many between the HUD shown and the HUD's canvas switched off,
// so both halves share the machine's load of the moment and the difference is the HUD's own. The
// first frames of a run pay for the switch itself (canvas registration), which no ride does, and
// are left out of both halves.
constexpr int kRun = 32;
constexpr int kSettle = 2;

struct Halves {
  double cpu[2]{};
  double wall[2]{};
  std::uint64_t allocs[2]{};
  std::int64_t frames[2]{};
};

// Runs `frame` under the benchmark loop, the HUD on for one run of frames and off for the next,
// and reports each half's main-thread CPU and wall time per frame and their differences.
void Alternate(benchmark::State& state, GameObject& hudCanvas, const std::function<void()>& frame) {
  Halves h;
  int inRun = 0;
  int on = 1;
  hudCanvas.SetActive(true);
  for (auto _ : state) {
    if (++inRun > kRun) {
      inRun = 1;
      on = 1 - on;
      hudCanvas.SetActive(on == 1);
    }
    if (inRun <= kSettle) {
      frame();
      continue;
    }
    const std::uint64_t allocs = skyfare::bench::AllocationCount();
    const double cpu = ThreadCpuSeconds();
    const double wall = WallSeconds();
    frame();
    h.wall[on] += WallSeconds() - wall;
    h.cpu[on] += ThreadCpuSeconds() - cpu;
    h.allocs[on] += skyfare::bench::AllocationCount() - allocs;
    ++h.frames[on];
  }
  auto per = [&](double total, int half) { return h.frames[half] ? total / static_cast<double>(h.frames[half]) : 0.0; };
  const double cpuOn = per(h.cpu[1], 1) * 1e6, cpuOff = per(h.cpu[0], 0) * 1e6;
  const double wallOn = per(h.wall[1], 1) * 1e6, wallOff = per(h.wall[0], 0) * 1e6;
  state.counters["mainCpuUs_hud"] = cpuOn;
  state.counters["mainCpuUs_noHud"] = cpuOff;
  state.counters["mainCpuUs_added"] = cpuOn - cpuOff;
  state.counters["wallUs_hud"] = wallOn;
  state.counters["wallUs_noHud"] = wallOff;
  state.counters["wallUs_added"] = wallOn - wallOff;
  state.counters["allocs/frame_hud"] = per(static_cast<double>(h.allocs[1]), 1);
  state.counters["allocs/frame_noHud"] = per(static_cast<double>(h.allocs[0]), 0);
}

GameObject* HudCanvas() {
  auto* hud = FindObjectOfType<Vesk::RideHud>();
  return hud ? &hud->gameObject() : nullptr;
}

// The test-drive scene headless, the bike driving a slow circle so speed and height change every
// frame: the HUD's reading of the bike, its texts and its share of the UI layout and draw list.
void BM_RideHud_HeadlessFrame(benchmark::State& state) {
  Log::SetStderr(false);
  {
    EngineConfig config;
    config.frameTime = 1.0f / 64.0f;
    Engine engine(config);
    ScriptedInput input;
    engine.input().AddSource(&input);
    Vesk::RegisterTestDriveScene();
    engine.LoadSceneNow(Vesk::Scenes::TestDrive);
    input.SetAxis("Vertical", 0.6f);
    input.SetAxis("Horizontal", 0.3f);
    engine.RunFrames(64);
    if (GameObject* canvas = HudCanvas())
      Alternate(state, *canvas, [&] { engine.RunFrames(1); });
    else
      state.SkipWithError("no ride HUD in the test-drive scene");
    engine.input().RemoveSource(&input);
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_RideHud_HeadlessFrame)->MinTime(2.0);

// The same in an offscreen 1280x720 window with the default anti-aliasing: the whole rendered
// frame (events, physics, the frame drawn, resolved, shown and waited for), HUD on against off.
// The game clock steps 1/60 s a frame, so the numbers refresh as often as at 60 fps however slowly
// the machine draws. Argument 0: keys drive, the pads are away and the HUD is the only UI (so its
// share includes the UI pass's fixed cost); 1: a finger rests on the screen, the pads show in both
// halves and the difference is the HUD's own; 2: the same as 1 with an empty object switched in
// place of the HUD, the noise floor of the difference on this machine.
void BM_RideHud_RenderedFrame_1280x720(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetStderr(false);
  {
    EngineConfig config;
    config.frameTime = 1.0f / 60.0f;
    Engine engine(config);
    ScriptedInput input;
    engine.input().AddSource(&input);
    std::string error;
    auto window = Window::Open(WindowConfig{.width = 1280, .height = 720, .vsync = false}, error);
    if (!window) {
      state.SkipWithError(("no GL context: " + error).c_str());
      engine.input().RemoveSource(&input);
      Log::SetStderr(true);
      return;
    }
    Vesk::RegisterTestDriveScene();
    engine.LoadSceneNow(Vesk::Scenes::TestDrive);
    auto& renderer = engine.GetSubsystem<detail::GlRenderer>();
    input.SetAxis("Vertical", 0.6f);
    input.SetAxis("Horizontal", 0.3f);
    if (state.range(0) >= 1) {
      input.SetPointer({640.0f, 360.0f});
      input.SetPointerButton(0, true);
    }
    auto frame = [&] {
      window->PumpEvents();
      engine.Frame();
      window->Present();
      renderer.Finish();
    };
    for (int i = 0; i < 30; ++i) frame();
    auto* hud = FindObjectOfType<Vesk::RideHud>();
    if (state.range(0) >= 1 && hud && hud->touchPads && !hud->touchPads->activeSelf())
      state.SkipWithError("the resting finger did not bring the pads");
    GameObject& dummy = GameObject::Create("Nothing");
    if (state.range(0) == 2)
      Alternate(state, dummy, frame);
    else if (GameObject* canvas = HudCanvas())
      Alternate(state, *canvas, frame);
    else
      state.SkipWithError("no ride HUD in the test-drive scene");
    engine.input().RemoveSource(&input);
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_RideHud_RenderedFrame_1280x720)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(20.0);

}  // namespace

namespace {

// The UI system's share alone, no GL: laying out every canvas and building the draw list of the
// test-drive scene for a 1280x720 window, HUD on against off.
void BM_RideHud_UiDrawList_1280x720(benchmark::State& state) {
  Log::SetStderr(false);
  {
    Engine engine;
    ScriptedInput input;
    engine.input().AddSource(&input);
    Vesk::RegisterTestDriveScene();
    engine.LoadSceneNow(Vesk::Scenes::TestDrive);
    input.SetAxis("Vertical", 0.6f);
    engine.RunFrames(64);
    auto& ui = UiSystem::Get();
    if (GameObject* canvas = HudCanvas())
      Alternate(state, *canvas, [&] {
        engine.RunFrames(1);
        benchmark::DoNotOptimize(ui.BuildDrawList(1280, 720).items.size());
      });
    engine.input().RemoveSource(&input);
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_RideHud_UiDrawList_1280x720)->MinTime(2.0);

}  // namespace
