/*
 * Times the audio controller's mute check and the countdown's text, and counts the allocations
 * each call makes. The check is set beside two other ways of muting 100 sources: a bare loop
 * without an engine, and a search for the sources in the same scene. All four benchmarks pass
 * their work to one counting loop. Those that need an engine silence the log first and destroy the
 * engine before turning it back on.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "framework/AudioController.h"
#include "framework/TimeCounter.h"

namespace {

constexpr int kSources = 100;

// A scene of 100 audio sources among 1000 silent objects, and its audio controller.
struct AudioScene {
  engine::Engine engine;
  Vesk::AudioController* controller = nullptr;

  AudioScene() {
    // Music on and sound off, the same pair of values as in the plain baseline's map.
    engine::Store::SetInt(Vesk::AudioController::kMusicKey, 1);
    engine::Store::SetInt(Vesk::AudioController::kSoundKey, 0);
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("Prop");
    auto clip = engine::AudioClip::Tone("tone", 440, 0.1f);
    engine::AudioSource* music = nullptr;
    for (int i = 0; i < kSources; ++i) {
      auto& source = engine::GameObject::Create("Source").AddComponent<engine::AudioSource>(clip);
      source.playOnAwake = false;
      // Source 0 becomes the music, leaving 99 others, just as live[0] stands apart in the
      // baseline.
      if (i == 0) music = &source;
    }
    controller = &engine::GameObject::Create("Audio").AddComponent<Vesk::AudioController>();
    controller->BackGroundMusic = music;
    engine.RunFrames(3);
  }
};

// Runs `body` once per iteration. Both counter reads fall inside the timed loop, so each benchmark
// bears their cost alike. 2000 allocations over 1000 iterations report as 2.
template <class F>
void CountAllocations(benchmark::State& state, F&& body) {
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = skyfare::bench::AllocationCount();
    body();
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}

// The per-frame check: two store reads and the mute flag of every live source.
void BM_CheckAudio100Sources(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    AudioScene scene;
    CountAllocations(state, [&] { scene.controller->checkAudio(); });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_CheckAudio100Sources);

// Baseline: the least the check can do, on a plain vector and a plain map of strings.
void BM_Baseline_PlainMuteLoop100(benchmark::State& state) {
  std::vector<engine::AudioSource> sources(kSources);
  std::vector<engine::AudioSource*> live;
  live.reserve(sources.size());
  // These pointers hold only because `sources` is never resized afterwards.
  for (auto& s : sources) live.push_back(&s);
  std::unordered_map<std::string, int> store{{"IsMusicAuio", 1}, {"IsSoundAuio", 0}};
  const std::string musicKey = "IsMusicAuio", soundKey = "IsSoundAuio";
  CountAllocations(state, [&] {
    // Neither lookup checks for a missing key, so both keys must be in the map above. With 1 and 0
    // stored, live[0] is unmuted and the other 99 are muted.
    live[0]->mute = store.find(musicKey)->second != 1;
    const bool mute = store.find(soundKey)->second != 1;
    for (std::size_t i = 1; i < live.size(); ++i) live[i]->mute = mute;
    // Makes the compiler carry out the mute writes in every iteration, though they repeat the same
    // values.
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Baseline_PlainMuteLoop100);

// For contrast: finding the sources by walking every object, as a scene search would.
void BM_Reference_WalkEveryObject(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    AudioScene scene;
    CountAllocations(state, [&] {
      // Mutes the music too and reads no store, so the figure is the search plus the writes.
      for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>()) s->mute = true;
    });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_Reference_WalkEveryObject);

// The level countdown's per-frame text.
void BM_TimeCounterOutput(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    engine::Engine e;
    Vesk::TimeCounter counter([] {}, 120.0f, 0, false);
    counter.Start(true);
    e.RunFrames(100);
    // No frame runs inside this loop, so every call formats the same moment of engine time.
    CountAllocations(state, [&] {
      benchmark::DoNotOptimize(counter.Output(Vesk::TimeCounter::Format::milesecesInverse));
    });
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_TimeCounterOutput);

}  // namespace
