#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/scenes/MenuSampleScene.h"
#include "menus/BaseMenu.h"
#include "menus/MenuManager.h"

namespace {

// The menu sample scene, loaded and run past its first frames.
struct MenuScene {
  engine::Engine engine;
  engine::ScriptedInput input;

  MenuScene() {
    engine.input().AddSource(&input);
    Vesk::RegisterMenuSampleScene();
    engine.LoadSceneNow(Vesk::kMenuSampleSceneName);
    engine.RunFrames(3);
  }
  ~MenuScene() { engine.input().RemoveSource(&input); }
};

template <class F>
void CountAllocations(benchmark::State& state, F&& body) {
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = skyfare::bench::AllocationCount();
    body();
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

// The registered accessor: the quit-guard test, the lock and the slot.
void BM_MenuSingletonInstance(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    MenuScene scene;
    CountAllocations(state, [] { benchmark::DoNotOptimize(MenuManager::Instance().get()); });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_MenuSingletonInstance);

// Baseline: the slot alone, a weak handle read without guard or lock.
void BM_Baseline_RefRead(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    MenuScene scene;
    engine::Ref<MenuManager> slot = MenuManager::Instance();
    CountAllocations(state, [&] { benchmark::DoNotOptimize(slot.get()); });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_Baseline_RefRead);

// A frame of the sample scene at rest: five menus polling the back key, the stack line, the
// effects and the audio.
void BM_MenuSampleFrame(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    MenuScene scene;
    CountAllocations(state, [&] { scene.engine.Frame(); });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_MenuSampleFrame);

// Baseline: the same scene and frame with the menus' and the stack line's per-frame work off.
void BM_Baseline_MenuSampleFrame_MenusOff(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    MenuScene scene;
    for (BaseMenu* menu : engine::FindObjectsOfType<BaseMenu>(true)) menu->SetEnabled(false);
    for (engine::Behaviour* b : engine::FindObjectsOfType<engine::Behaviour>(true))
      if (b->TypeName() == "MenuSampleControls") b->SetEnabled(false);
    CountAllocations(state, [&] { scene.engine.Frame(); });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_Baseline_MenuSampleFrame_MenusOff);

}  // namespace
