// A thousand loads of the game's scenes, the build list in turn (Consent, Menu, GamePlay with every
// level and vehicle), plain and asynchronous, a few frames each. Under ASan + LSan (the asan preset)
// a leak or a use after free fails the run; in any build the heap in use must stay flat.

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>

#include "App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kDefaultLoads = 1000;
constexpr int kFramesPerScene = 3;
// Growth allowed from load 100 to load 1000: caches filling with the levels and vehicles not met by
// load 100. A leak of half a kilobyte per load is over it.
constexpr std::size_t kHeapGrowthAllowed = 512 * 1024;

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Sample {
  std::size_t heap = 0;
  std::size_t resident = 0;
};

TEST(SceneLoadSoak, AThousandLoadsOfTheBuildListLeakNothingAndKeepTheHeapFlat) {
  // Counted, not kept: a growing list of lines would be growth of its own.
  int errors = 0;
  std::string firstError;
  engine::Log::SetStderr(false);
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level != engine::LogLevel::Error) return;
    if (errors++ == 0) firstError = line;
  });
  // SKYFARE_SOAK_LOADS runs a shorter or longer soak; the heap is compared from load 100 on.
  const char* asked = std::getenv("SKYFARE_SOAK_LOADS");
  int loads = asked && *asked ? std::max(std::atoi(asked), 100) : kDefaultLoads;
  Sample at100;
  Sample atEnd;
  {
    engine::EngineConfig config;
    config.frameTime = 1.0f / 64.0f;
    engine::Engine engine(config);
    skyfare::RegisterScenes(engine);
    const int scenes = engine.BuildCount();
    ASSERT_GE(scenes, 3);
    // The last load opens the same scene as load 100, so the two heaps compare like with like.
    loads -= (loads - 100) % scenes;
    int gamePlayLoads = 0;
    for (int load = 1; load <= loads; ++load) {
      const int index = (load - 1) % scenes;
      const std::string name = engine.BuildName(index);
      if (name == Vesk::Scenes::GamePlay) {
        // Every level with every vehicle within the first 60 of its loads.
        engine::Store::SetInt(Vesk::Keys::CurrentLevel, 1 + gamePlayLoads % 15);
        engine::Store::SetInt(Vesk::Keys::SelectedPlayer, (gamePlayLoads / 15) % 4);
        ++gamePlayLoads;
      }
      if (load % 2 == 0) {
        auto op = engine::SceneManager::LoadSceneAsync(index);
        for (int frame = 0; frame < 100 && !op->isDone; ++frame) engine.RunFrames(1);
        ASSERT_TRUE(op->isDone) << "load " << load << ": " << name;
      } else {
        engine::SceneManager::LoadScene(index);
        engine.RunFrames(1);
      }
      ASSERT_EQ(engine::SceneManager::GetActiveScene().name, name) << "load " << load;
      engine.RunFrames(kFramesPerScene);
      if (load % 100 == 0 || load == loads) {
        const Sample now{HeapInUse(), ResidentBytes()};
        std::printf("load %4d: heap in use %.2f MB, resident %.1f MB\n", load, static_cast<double>(now.heap) / 1e6,
                    static_cast<double>(now.resident) / 1e6);
        std::fflush(stdout);
        if (load == 100) at100 = now;
        if (load == loads) atEnd = now;
      }
    }
  }
  engine::Log::SetSink({});
  engine::Log::SetStderr(true);

  std::printf("heap in use: %.1f MB at load 100, %.1f MB at load %d; resident: %.1f MB, %.1f MB\n",
              static_cast<double>(at100.heap) / 1e6, static_cast<double>(atEnd.heap) / 1e6, loads,
              static_cast<double>(at100.resident) / 1e6, static_cast<double>(atEnd.resident) / 1e6);
  ::testing::Test::RecordProperty("heap_at_100", std::to_string(at100.heap));
  ::testing::Test::RecordProperty("heap_at_end", std::to_string(atEnd.heap));
  ::testing::Test::RecordProperty("resident_at_100", std::to_string(at100.resident));
  ::testing::Test::RecordProperty("resident_at_end", std::to_string(atEnd.resident));
  EXPECT_LE(atEnd.heap, at100.heap + kHeapGrowthAllowed);
  EXPECT_EQ(errors, 0) << firstError;
}

}  // namespace
