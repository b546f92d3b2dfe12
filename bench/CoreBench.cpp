#include <benchmark/benchmark.h>

#include <chrono>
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

// The baseline of the timed sequences: a plain vector of std::function timers, scanned whole
// every frame, each due one called and moved on by its period.
class FunctionTimers {
 public:
  FunctionTimers(int count, double firstDue, int spreadFrames, double period) {
    m_timers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      m_timers.push_back({firstDue + (i % spreadFrames) * kFrame, period, [this] { ++m_fired; }});
  }
  void Frame(double now) {
    for (Timer& t : m_timers)
      if (t.due <= now) {
        t.fn();
        t.due += t.period;
      }
  }
  std::uint64_t fired() const { return m_fired; }

 private:
  struct Timer {
    double due;
    double period;
    std::function<void()> fn;
  };
  std::vector<Timer> m_timers;
  std::uint64_t m_fired = 0;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A scheduler frame and a frame of the baseline, timed in turn inside one loop so that both see
// the same machine; the figure reported is the scheduler's, the ratio says how far ahead it is.
// Allocations made by the scheduler's frames are counted beside.
void InTurn(benchmark::State& state, Scheduler& s, double now, std::uint64_t frame, FunctionTimers& baseline,
            double baselineNow, double dueEachFrame) {
  using Clock = std::chrono::steady_clock;
  std::uint64_t allocs = 0;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    now += kFrame;
    baselineNow += kFrame;
    ++frame;
    const std::uint64_t before = skyfare::bench::AllocationCount();
    const Clock::time_point t0 = Clock::now();
    s.ResumeFrame(now, now, frame);
    const Clock::time_point t1 = Clock::now();
    allocs += skyfare::bench::AllocationCount() - before;
    baseline.Frame(baselineNow);
    const Clock::time_point t2 = Clock::now();
    ours += Seconds(t0, t1);
    theirs += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  benchmark::DoNotOptimize(baseline.fired());
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
  state.counters["ns/due"] = ours * 1e9 / (n * dueEachFrame);
  state.counters["baseline_ns/due"] = theirs * 1e9 / (n * dueEachFrame);
  state.counters["x_baseline"] = ours > 0 ? theirs / ours : 0.0;
}

// One resume of a due timer: the slot read, the sequence resumed, its next wait queued. 10,000
// sequences all due every frame, beside 10,000 std::function timers all due every frame.
void BM_SequenceResumeDue(benchmark::State& state) {
  const int count = 10000;
  Scheduler s;
  std::uint64_t frame = 1;
  double now = 0;
  s.SetClocks(now, now, frame);
  for (int i = 0; i < count; ++i) s.Start(Repeat(static_cast<float>(kFrame / 2)), nullptr);
  FunctionTimers baseline(count, kFrame, 1, kFrame);
  InTurn(state, s, now, frame, baseline, 0.0, count);
}
BENCHMARK(BM_SequenceResumeDue)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100,000 sleeping sequences, each due once every 100 frames: 1 % due per frame; beside the same
// timers as a std::function list.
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
  // One revolution of the timer wheel first: its chunks are then all made, as in a long run.
  for (int i = 0; i < 600; ++i) {
    now += kFrame;
    s.ResumeFrame(now, now, ++frame);
  }
  FunctionTimers baseline(count, 100 * kFrame, 100, 100 * kFrame);
  InTurn(state, s, now, frame, baseline, 100 * kFrame, count / 100.0);
}
BENCHMARK(BM_Frame100kSleeping1PercentDue)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
