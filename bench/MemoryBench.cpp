#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "game/scenes/ConsentScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/MenuScene.h"
#include "support/World.h"

namespace {

using namespace engine;

// Bytes the program holds from malloc (small blocks in use plus large mapped ones), read after
// giving freed memory back, so pages kept for reuse do not count as growth.
double HeapInUseMb() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The menu and level 15 loaded in turn, headless, each load with its first frame. Heap and
// resident memory are read after 100, 500 and 1,000 round trips; the first 100 are the
// baseline (caches filled, the allocator's arenas grown), so `heapGrowthMb` is what later loads
// keep. Flat means within a megabyte.
void BM_SceneLoadMemory_MenuGamePlay1000(benchmark::State& state) {
  skyfare::test::World world;
  SceneManager::AddToBuild(std::string(Vesk::Scenes::Consent), Vesk::BuildConsentScene);
  SceneManager::AddToBuild(std::string(Vesk::Scenes::Menu), Vesk::BuildMenuScene);
  Vesk::RegisterGamePlayScene();
  Store::SetInt(Vesk::Keys::CurrentLevel, 15);
  for (auto _ : state) {
    for (int trip = 1; trip <= 1000; ++trip) {
      world.engine().LoadSceneNow(Vesk::Scenes::Menu);
      world.Step();
      world.engine().LoadSceneNow(Vesk::Scenes::GamePlay);
      world.Step();
      world.ClearLogs();
      if (trip == 100 || trip == 500 || trip == 1000) {
        const std::string at = std::to_string(trip);
        state.counters["heapMb@" + at] = HeapInUseMb();
        state.counters["rssMb@" + at] = ResidentMb();
      }
    }
  }
  state.counters["heapGrowthMb"] = state.counters["heapMb@1000"] - state.counters["heapMb@100"];
  state.counters["objects"] = static_cast<double>(world.engine().ObjectCount());
}
BENCHMARK(BM_SceneLoadMemory_MenuGamePlay1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
