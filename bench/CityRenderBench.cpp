#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Median.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameNames.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/city/CityLayout.h"
#include "game/scenes/CityScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/SceneKit.h"
#include "gl/GlRenderer.h"
#include "support/CityViews.h"
#include "support/World.h"

namespace {

using namespace engine;
using skyfare::bench::Median;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// A 1280x720 window (offscreen unless SDL_VIDEODRIVER says otherwise) over a virtual-clock engine.
struct CityWindow {
  skyfare::test::World world;
  std::unique_ptr<Window> window;
  std::string error;
  std::vector<MeshRenderer*> city;

  explicit CityWindow(int antiAliasing) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = Window::Open(
        WindowConfig{.width = 1280, .height = 720, .vsync = false, .antiAliasing = antiAliasing}, error);
  }
  ~CityWindow() { window.reset(); }
  detail::GlRenderer& renderer() { return world.engine().GetSubsystem<detail::GlRenderer>(); }
  void FindCity() {
    if (GameObject* root = GameObject::Find("City")) city = root->GetComponentsInChildren<MeshRenderer>();
  }
  void ShowCity(bool on) {
    for (MeshRenderer* r : city) r->SetEnabled(on);
  }
  /// A whole frame as a player waits for it: logic, culling, drawing, UI, swap, the rasteriser done.
  void Frame() {
    window->PumpEvents();
    world.Step();
    window->Present();
    renderer().Finish();
  }
};

struct FrameFigures {
  std::vector<double> withCity, withoutCity, prepare, mainCpu;
  std::uint64_t allocations = 0;
  detail::GlRenderer::Stats stats;
};

// Frames with the city drawn and, in turn in the same loop, the same frame with the city's
// renderers switched off (the bike, the HUD, the sky, clear and swap: the frame's floor).
void TimeInTurn(benchmark::State& state, CityWindow& w, FrameFigures& f) {
  // Both kinds of frame settle first (buffers grown to the larger one's size).
  for (int i = 0; i < 20; ++i) {
    w.ShowCity(i % 2 == 0);
    w.Frame();
  }
  for (auto _ : state) {
    w.ShowCity(true);
    const double cpu0 = ThreadCpuMs();
    const std::uint64_t allocs0 = skyfare::bench::AllocationCount();
    const auto t0 = Clock::now();
    w.Frame();
    const auto t1 = Clock::now();
    f.allocations += skyfare::bench::AllocationCount() - allocs0;
    f.mainCpu.push_back(ThreadCpuMs() - cpu0);
    f.prepare.push_back(w.renderer().stats().prepareMs);
    f.stats = w.renderer().stats();
    f.withCity.push_back(Ms(t0, t1));
    w.ShowCity(false);
    const auto t2 = Clock::now();
    w.Frame();
    f.withoutCity.push_back(Ms(t2, Clock::now()));
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  w.ShowCity(true);
  const double frame = Median(f.withCity), floor = Median(f.withoutCity);
  state.counters["frame_ms"] = frame;
  state.counters["fps"] = frame > 0 ? 1000.0 / frame : 0.0;
  state.counters["noCity_ms"] = floor;
  state.counters["city_ms"] = frame - floor;
  state.counters["prepare_ms"] = Median(f.prepare);
  state.counters["mainCpu_ms"] = Median(f.mainCpu);
  state.counters["triangles"] = static_cast<double>(f.stats.triangles);
  state.counters["draws"] = f.stats.drawCalls;
  state.counters["drawn"] = f.stats.instances;
  state.counters["culled"] = f.stats.culled;
  state.counters["allocs/frame"] = static_cast<double>(f.allocations) / static_cast<double>(f.withCity.size());
}

// The busiest level's frame under the autopilot, from 150 frames in (the chase camera in the
// streets), at 0 or 4 samples of anti-aliasing. prepare_ms is the main thread's own share (culling, batching, UI vertices);
// mainCpu_ms the main thread's CPU over the engine frame, the driver's vertex work in it included.
// Level 15 under the autopilot, 150 frames in; false (the benchmark skipped) without a GL context.
bool RideLevel15(benchmark::State& state, CityWindow& w) {
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return false;
  }
  Vesk::RegisterGamePlayScene();
  Store::SetInt(Vesk::Keys::CurrentLevel, 15);
  // The autopilot rides as in a watched demo: past the level's opening panel, through the streets.
  Vesk::LevelAutopilot::Enable(true, false);
  w.world.engine().LoadSceneNow(Vesk::Scenes::GamePlay);
  for (int i = 0; i < 150; ++i) w.Frame();
  return true;
}

void BM_RenderFrame_Level15(benchmark::State& state) {
  CityWindow w(static_cast<int>(state.range(0)));
  if (!RideLevel15(state, w)) return;
  w.FindCity();
  FrameFigures f;
  TimeInTurn(state, w, f);
  Vesk::LevelAutopilot::Enable(false);
}
BENCHMARK(BM_RenderFrame_Level15)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What leaving out the objects behind the buildings saves, view by view: the busiest level's
// city from each of its stops at a rider's height and from 60 m up (the scene standing still,
// 150 frames into the ride), each drawn with the occlusion test and, in turn in the same loop,
// with everything in view drawn. Without anti-aliasing; each side gets one frame to settle after
// the switch, then one timed. street_ms / air_ms are the medians with the test, *All_ms without;
// *Cpu_ms the main thread's CPU.
void BM_RenderFrame_Level15_Views(benchmark::State& state) {
  CityWindow w(0);
  if (!RideLevel15(state, w)) return;
  Vesk::LevelAutopilot::Enable(false);
  const std::vector<skyfare::test::CityView> views = skyfare::test::Level15Views();
  Camera* camera = Camera::main();
  if (views.empty() || !camera) {
    state.SkipWithError("no level 15 views or no main camera");
    return;
  }
  detail::GlRenderer& r = w.renderer();
  auto draw = [&] {
    r.Render();
    w.window->Present();
    r.Finish();
  };
  // [street or air][with the test or without]
  std::vector<double> wall[2][2], cpu[2][2];
  double hiddenObjects = 0.0, drawnObjects = 0.0, frames = 0.0;
  for (auto _ : state) {
    double total = 0.0;
    for (const skyfare::test::CityView& view : views) {
      camera->transform().SetPositionAndRotation(view.position, view.rotation);
      for (const bool occlusion : {true, false}) {
        RenderSettings::occlusionCulling = occlusion;
        draw();
        const double cpu0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        draw();
        const double ms = Ms(t0, Clock::now());
        wall[view.street ? 0 : 1][occlusion ? 0 : 1].push_back(ms);
        cpu[view.street ? 0 : 1][occlusion ? 0 : 1].push_back(ThreadCpuMs() - cpu0);
        if (occlusion) {
          total += ms;
          hiddenObjects += r.stats().occluded;
          drawnObjects += r.stats().instances;
          frames += 1.0;
        }
      }
    }
    state.SetIterationTime(total / 1000.0);
  }
  RenderSettings::occlusionCulling = true;
  const char* names[2] = {"street", "air"};
  for (int kind = 0; kind < 2; ++kind) {
    const std::string name = names[kind];
    state.counters[name + "_ms"] = Median(wall[kind][0]);
    state.counters[name + "All_ms"] = Median(wall[kind][1]);
    state.counters[name + "Cpu_ms"] = Median(cpu[kind][0]);
    state.counters[name + "AllCpu_ms"] = Median(cpu[kind][1]);
  }
  state.counters["objectsHidden"] = frames > 0 ? hiddenObjects / frames : 0.0;
  state.counters["objectsDrawn"] = frames > 0 ? drawnObjects / frames : 0.0;
}
BENCHMARK(BM_RenderFrame_Level15_Views)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What reaching the window costs: the busiest level's frames drawn straight into the window's
// framebuffer and, in turn in the same loop, into the renderer's own framebuffer and copied over
// (the path every frame took before, and still the one where the window lacks a depth buffer or
// the samples asked for). Without anti-aliasing; each side gets two frames to settle after the
// switch, then one timed. window_ms / copied_ms are wall times, *Cpu_ms the main thread's CPU.
void BM_RenderFrame_Level15_IntoWindowVsCopied(benchmark::State& state) {
  CityWindow w(0);
  if (w.window && !w.renderer().drawsIntoWindow()) {
    state.SkipWithError("this window's framebuffer cannot be drawn into");
    return;
  }
  if (!RideLevel15(state, w)) return;
  detail::GlRenderer& r = w.renderer();
  auto usePath = [&](bool direct) {
    r.SetWindowFramebuffer(direct, 1);
    r.SetAntiAliasing(0);
  };
  std::vector<double> direct, copied, directCpu, copiedCpu;
  auto timed = [&](std::vector<double>& wall, std::vector<double>& cpu) {
    w.Frame();
    w.Frame();
    const double cpu0 = ThreadCpuMs();
    const auto t0 = Clock::now();
    w.Frame();
    wall.push_back(Ms(t0, Clock::now()));
    cpu.push_back(ThreadCpuMs() - cpu0);
    return wall.back();
  };
  for (auto _ : state) {
    usePath(true);
    const double ms = timed(direct, directCpu);
    usePath(false);
    timed(copied, copiedCpu);
    state.SetIterationTime(ms / 1000.0);
  }
  usePath(true);
  Vesk::LevelAutopilot::Enable(false);
  state.counters["window_ms"] = Median(direct);
  state.counters["copied_ms"] = Median(copied);
  state.counters["windowCpu_ms"] = Median(directCpu);
  state.counters["copiedCpu_ms"] = Median(copiedCpu);
}
BENCHMARK(BM_RenderFrame_Level15_IntoWindowVsCopied)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The city's draw cost as it grows: the layout's grid of blocks at 1x, 2x and 4x the area (and so
// about the number of buildings), seen from one flight point 80 m over its south side looking
// north, without anti-aliasing. us/drawn is the city's share of the frame per drawn object.
void BM_CityDrawCost(benchmark::State& state) {
  CityWindow w(0);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  Vesk::CityLayout layout = Vesk::LoadCityLayout();
  const int scale = static_cast<int>(state.range(0));
  if (scale >= 2) layout.blocksZ *= 2;
  if (scale >= 4) layout.blocksX *= 2;
  int buildings = 0;
  SceneManager::AddExtra("GrownCity", [&] {
    const auto plan = Vesk::BuildCityWorld(layout);
    for (const Vesk::CityBox& b : plan->boxes()) buildings += b.kind == Vesk::CityBox::Kind::Building;
    Vesk::Kit::Camera({.position = {0.0f, 80.0f, -plan->halfExtentZ() * 0.5f},
                       .lookAt = Vector3{0.0f, 0.0f, 200.0f - plan->halfExtentZ() * 0.5f},
                       .clearColor = RenderSettings::fogColor,
                       .farClipPlane = Vesk::kCityFarClip});
  });
  w.world.engine().LoadSceneNow("GrownCity");
  w.Frame();
  w.FindCity();
  FrameFigures f;
  TimeInTurn(state, w, f);
  state.counters["buildings"] = buildings;
  state.counters["us/drawn"] =
      f.stats.instances > 0 ? (Median(f.withCity) - Median(f.withoutCity)) * 1000.0 / f.stats.instances : 0.0;
}
BENCHMARK(BM_CityDrawCost)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
