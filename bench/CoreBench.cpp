#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "core/Scheduler.h"

using engine::Coroutine;
using engine::Scheduler;

namespace {

constexpr double kFrame = 1.0 / 64.0;

Coroutine SleepForever() { co_await engine::WaitForSeconds(1e9f); }

Coroutine Repeat(float period) {
  for (;;) co_await engine::WaitForSeconds(period);
}

Coroutine EveryFrame() {
  for (;;) co_await engine::NextFrame{};
}

// One scheduler frame per iteration, with the allocations it made counted beside the time.
void TimedFrames(benchmark::State& state, Scheduler& s, double now, std::uint64_t frame) {
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    now += kFrame;
    ++frame;
    std::uint64_t before = skyfare::bench::AllocationCount();
    s.ResumeFrame(now, now, frame);
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}

void BM_SequenceStart(benchmark::State& state) {
  Scheduler s;
  s.SetClocks(0, 0, 1);
  int started = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.Start(SleepForever(), nullptr));
    if (++started == 10000) {
      state.PauseTiming();
      s.StopAll();
      started = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SequenceStart);

// One resume of a due timer: pop from the heap, resume, queue the next wait.
void BM_SequenceResumeDue(benchmark::State& state) {
  const int count = 10000;
  Scheduler s;
  std::uint64_t frame = 1;
  double now = 0;
  s.SetClocks(now, now, frame);
  for (int i = 0; i < count; ++i) s.Start(Repeat(static_cast<float>(kFrame / 2)), nullptr);
  TimedFrames(state, s, now, frame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceResumeDue);

// 100,000 sleeping sequences, each due once every 100 frames: 1 % due per frame.
void BM_Frame100kSleeping1PercentDue(benchmark::State& state) {
  const int count = 100000;
  Scheduler s;
  std::uint64_t frame = 1;
  double now = 0;
  for (int i = 0; i < count; ++i) {
    // Staggered starts so that the due ones spread evenly over the frames.
    s.SetClocks(now + (i % 100) * kFrame, 0, frame);
    s.Start(Repeat(static_cast<float>(100 * kFrame)), nullptr);
  }
  now += 100 * kFrame;
  TimedFrames(state, s, now, frame);
}
BENCHMARK(BM_Frame100kSleeping1PercentDue)->Unit(benchmark::kMicrosecond);

// Baseline: a plain vector of std::function timers scanned every frame.
void BM_Frame100kStdFunctionTimers(benchmark::State& state) {
  const int count = 100000;
  struct Timer {
    double due;
    double period;
    std::function<void()> fn;
  };
  std::vector<Timer> timers;
  timers.reserve(count);
  int fired = 0;
  for (int i = 0; i < count; ++i) timers.push_back({(100 + i % 100) * kFrame, 100 * kFrame, [&fired] { ++fired; }});
  double now = 100 * kFrame;
  for (auto _ : state) {
    now += kFrame;
    for (Timer& t : timers)
      if (t.due <= now) {
        t.fn();
        t.due += t.period;
      }
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Frame100kStdFunctionTimers)->Unit(benchmark::kMicrosecond);

void BM_SequenceResumeEveryFrame(benchmark::State& state) {
  const int count = 10000;
  Scheduler s;
  std::uint64_t frame = 1;
  s.SetClocks(0, 0, frame);
  for (int i = 0; i < count; ++i) s.Start(EveryFrame(), nullptr);
  for (auto _ : state) {
    ++frame;
    s.ResumeFrame(0, 0, frame);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceResumeEveryFrame);

struct Spinner : engine::Behaviour {
  float angle = 0;
  void Update() override { angle += engine::Time::DeltaTime(); }
};

void BM_Frame1000ObjectsWithUpdate(benchmark::State& state) {
  engine::Log::SetStderr(false);
  {
    engine::Engine e;
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("Spinner").AddComponent<Spinner>();
    e.RunFrames(10);
    std::uint64_t allocs = 0;
    for (auto _ : state) {
      std::uint64_t before = skyfare::bench::AllocationCount();
      e.Frame();
      allocs += skyfare::bench::AllocationCount() - before;
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_Frame1000ObjectsWithUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
