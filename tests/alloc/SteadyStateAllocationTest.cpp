// Its own executable: the global allocation functions are replaced here to count every
// allocation made while a scene runs in steady state.
#include <LinearMath/btAlignedAllocator.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Store.h"
#include "engine/core/SceneManager.h"
#include "framework/GameNames.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/TestDriveScene.h"
#include "support/World.h"

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::uint64_t> g_allocations{0};
// Bullet's own, counted apart: it sets up each new contact pair and each object added to the
// world on the heap, which the engine does not control.
std::atomic<std::uint64_t> g_bulletAllocations{0};

void* BulletAlloc(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void BulletFree(void* p) { std::free(p); }
const bool g_bulletCounted = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);
// Where the first counted allocation came from, for the failure message.
void* g_firstStack[48];
int g_firstDepth = 0;

void Count() {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_firstDepth == 0) {
    g_counting.store(false, std::memory_order_relaxed);  // backtrace itself must not count
    g_firstDepth = backtrace(g_firstStack, 48);
    g_counting.store(true, std::memory_order_relaxed);
  }
}

std::string FirstStack() {
  if (g_firstDepth == 0) return {};
  char** names = backtrace_symbols(g_firstStack, g_firstDepth);
  std::string text = "first allocation from:\n";
  for (int i = 0; i < g_firstDepth && names; ++i) text += std::string("  ") + names[i] + "\n";
  std::free(names);
  return text;
}

// Counts the allocations made by `frames` frames of `world`; the stack of the first one a test
// sees is kept.
std::uint64_t AllocationsOver(skyfare::test::World& world, int frames) {
  const std::uint64_t before = g_allocations.load();
  g_counting = true;
  world.Step(frames);
  g_counting = false;
  return g_allocations.load() - before;
}

struct SteadyState : ::testing::Test {
  void SetUp() override {
    // backtrace loads its unwinder on first use: done here, outside any counted frames.
    void* frames[4];
    backtrace(frames, 4);
    g_firstDepth = 0;
    g_allocations = 0;
    g_bulletAllocations = 0;
    ASSERT_TRUE(g_bulletCounted);
  }
  void TearDown() override {
    RecordProperty("bulletAllocations", std::to_string(g_bulletAllocations.load()));
    std::printf("Bullet's own allocations: %llu\n", static_cast<unsigned long long>(g_bulletAllocations.load()));
  }
};

}  // namespace

// C allocations too: Bullet and the C libraries allocate through malloc.
extern "C" {
void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  Count();
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

// The replacements below pair new with free on purpose: every allocation goes through malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using skyfare::test::World;

TEST_F(SteadyState, TheCounterSeesAllocations) {
  g_counting = true;
  auto* p = new int(3);
  void* q = std::malloc(16);
  g_counting = false;
  delete p;
  std::free(q);
  EXPECT_EQ(g_allocations.load(), 2u);
}

// A thousand frames of the test drive, steering from side to side through the scripted input,
// after the scene has settled: nothing is allocated but by Bullet, for the new contact pairs the
// bike meets.
TEST_F(SteadyState, TheTestDriveAllocatesNothingPerFrame) {
  World w;
  Vesk::RegisterTestDriveScene();
  w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
  w.input().SetAxis("Vertical", 0.7f);
  w.Step(300);
  std::uint64_t allocations = 0;
  for (int turn = 0; turn < 10; ++turn) {
    w.input().SetAxis("Horizontal", turn % 2 ? 0.6f : -0.6f);
    allocations += AllocationsOver(w, 100);
  }
  EXPECT_EQ(allocations, 0u) << FirstStack();
}

// The busiest level under the autopilot: a thousand frames of riding after the scene settled.
// Frames in which something happens that the game tells about (a pick-up, a drop-off, a panel)
// or in which a component starts for the first time (the flight model at the first take-off)
// may allocate; any other frame may not.
TEST_F(SteadyState, TheLastLevelUnderTheAutopilotAllocatesNothingInAQuietFrame) {
  World w;
  engine::Store::SetInt(Vesk::Keys::CurrentLevel, 15);
  Vesk::LevelAutopilot::Enable(true);
  Vesk::RegisterGamePlayScene();
  engine::SceneManager::LoadScene(Vesk::Scenes::GamePlay);
  w.Step(300);
  int quiet = 0, eventful = 0;
  std::uint64_t inQuietFrames = 0, inEventfulFrames = 0;
  for (int f = 0; f < 1000; ++f) {
    const std::size_t lines = w.logs().size();
    const std::uint64_t starts = engine::Engine::Current().StartsRun();
    const bool firstSeen = g_firstDepth == 0;
    const std::uint64_t n = AllocationsOver(w, 1);
    if (w.logs().size() != lines || engine::Engine::Current().StartsRun() != starts) {
      ++eventful;
      inEventfulFrames += n;
      if (firstSeen) g_firstDepth = 0;  // keep the stack of a quiet frame's allocation only
      continue;
    }
    ++quiet;
    inQuietFrames += n;
  }
  Vesk::LevelAutopilot::Enable(false);
  std::printf("%d frames told of something or started a component, with %llu allocations\n", eventful,
              static_cast<unsigned long long>(inEventfulFrames));
  EXPECT_GT(quiet, 900) << eventful << " frames told of something";
  EXPECT_EQ(inQuietFrames, 0u) << FirstStack();
}

}  // namespace
