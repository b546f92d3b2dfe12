#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/platform/Window.h"
#include "framework/GameNames.h"
#include "frontend/MenuFixture.h"
#include "frontend/MenuManager.h"
#include "game/scenes/CityScene.h"
#include "game/scenes/ConsentScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/MenuScene.h"
#include "gl/GlRenderer.h"

namespace {

using namespace engine;

// A headless engine with the game's first two scenes and the bare test menu (the same screens'
// components and panels, no look, no showcase) as the baseline doing the same wiring.
struct SceneWorld {
  skyfare::test::World w;
  skyfare::test::MenuParts bare;
  SceneWorld() {
    SceneManager::AddToBuild(std::string(Vesk::Scenes::Consent), Vesk::BuildConsentScene);
    SceneManager::AddToBuild(std::string(Vesk::Scenes::Menu), Vesk::BuildMenuScene);
    SceneManager::AddExtra("BareMenu", [this] { skyfare::test::BuildMenu(bare); });
    Vesk::RegisterGamePlayScene();
    Vesk::RegisterCityScene();
  }
};

// One load: the old scene torn down, the new one built, and its first frame (every Awake and
// Start), as the player waits for it.
void Loads(benchmark::State& state, std::string_view scene, int level = 0) {
  SceneWorld world;
  if (level > 0) Store::SetInt(Vesk::Keys::CurrentLevel, level);
  for (auto _ : state) {
    world.w.engine().LoadSceneNow(scene);
    world.w.Step();
  }
  state.counters["objects"] = static_cast<double>(world.w.engine().ObjectCount());
}

void BM_LoadScene_Consent(benchmark::State& state) { Loads(state, Vesk::Scenes::Consent); }
BENCHMARK(BM_LoadScene_Consent)->Unit(benchmark::kMillisecond);

void BM_LoadScene_Menu(benchmark::State& state) { Loads(state, Vesk::Scenes::Menu); }
BENCHMARK(BM_LoadScene_Menu)->Unit(benchmark::kMillisecond);

// The busiest level: the city, all fifteen levels' routes, four vehicles, the panels and the HUD.
void BM_LoadScene_GamePlayLevel15(benchmark::State& state) {
  Loads(state, Vesk::Scenes::GamePlay, 15);
}
BENCHMARK(BM_LoadScene_GamePlayLevel15)->Unit(benchmark::kMillisecond);

// Baseline: the same city with one bike and no level, as the city viewer builds it.
void BM_Baseline_LoadScene_City(benchmark::State& state) { Loads(state, "City"); }
BENCHMARK(BM_Baseline_LoadScene_City)->Unit(benchmark::kMillisecond);

// Baseline: the menu's components and panels alone, as the front-end tests build them.
void BM_Baseline_LoadScene_BareMenu(benchmark::State& state) { Loads(state, "BareMenu"); }
BENCHMARK(BM_Baseline_LoadScene_BareMenu)->Unit(benchmark::kMillisecond);

// The menu drawn in an offscreen 1280x720 window, each frame waited for: the main menu (all UI)
// and the store (the turning vehicle on its platform under the store's controls).
struct MenuWindow {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Window> window;
  std::string error;
  explicit MenuWindow(bool withMenu) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetStderr(false);
    engine = std::make_unique<Engine>();
    window = Window::Open(WindowConfig{.width = 1280, .height = 720, .vsync = false}, error);
    if (!window) return;
    SceneManager::AddToBuild(
        std::string(Vesk::Scenes::Menu), withMenu ? &Vesk::BuildMenuScene : +[] {});
    engine->LoadSceneNow(Vesk::Scenes::Menu);
  }
  ~MenuWindow() {
    window.reset();
    engine.reset();
    Log::SetStderr(true);
  }
  void Frame() {
    window->PumpEvents();
    engine->Frame();
    window->Present();
    engine->GetSubsystem<detail::GlRenderer>().Finish();
  }
};

void RenderedFrames(benchmark::State& state, bool withMenu, bool store) {
  MenuWindow w(withMenu);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  w.Frame();
  // The daily reward's first offer is closed: the frame measured is the menu itself.
  if (GameObject* daily = GameObject::Find("DailyRewardPanel")) daily->SetActive(false);
  if (store)
    if (auto* menu = FindObjectOfType<Vesk::MenuManager>()) menu->OnclickStore();
  for (int i = 0; i < 30; ++i) w.Frame();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = skyfare::bench::AllocationCount();
    w.Frame();
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_RenderFrame_MainMenu(benchmark::State& state) { RenderedFrames(state, true, false); }
BENCHMARK(BM_RenderFrame_MainMenu)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderFrame_MenuStore(benchmark::State& state) { RenderedFrames(state, true, true); }
BENCHMARK(BM_RenderFrame_MenuStore)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Baseline: the same window and engine frame with an empty scene (clear, blit, swap).
void BM_Baseline_RenderFrame_EmptyScene(benchmark::State& state) { RenderedFrames(state, false, false); }
BENCHMARK(BM_Baseline_RenderFrame_EmptyScene)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
