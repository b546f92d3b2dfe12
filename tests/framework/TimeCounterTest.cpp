#include "framework/TimeCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/World.h"

using engine::Time;
using skyfare::test::World;
using Vesk::TimeCounter;
using Format = Vesk::TimeCounter::Format;

namespace {

struct Completions {
  int count = 0;
  engine::Action action() {
    return [this] { ++count; };
  }
};

int Count(TimeCounter& c) { return std::stoi(c.Output(Format::secs)); }

TEST(TimeCounter, OutputFormats) {
  struct Row {
    float target;
    int ticks;  // frames counted at speed 2, where every frame is a tick; -1: never started
    Format format;
    const char* text;
  };
  const Row rows[] = {
      {120, -1, Format::milesecesInverse, "01 : 59"},    // built, not started: target minus 1
      {120, 119, Format::milesecesInverse, "00 : 00"},   // the last second
      {120, 130, Format::milesecesInverse, "00 : -01"},  // finished at 120
      {20000, 12345, Format::milisces, "012"},
      {120, 5, Format::secs, "05"},
      {120, 0, Format::minsecs, "00 : 01"},
      {120, 59, Format::minsecs, "01 : 00"},
      {120, 7, static_cast<Format>(9), "07"},  // any other value reads as secs
      {30, -1, Format::milesecesInverse, "00 : 29"},
  };
  for (const Row& row : rows) {
    World w;
    Completions done;
    TimeCounter counter(done.action(), row.target, 0, false);
    if (row.ticks >= 0) {
      counter.Speed(2);
      counter.Start(true);
      w.Step(row.ticks);
    }
    EXPECT_EQ(counter.Output(row.format), row.text) << "target " << row.target << ", ticks " << row.ticks;
  }
}

// Frames of 1/64 s: a one-second tick is exactly 64 frames.
constexpr int kFps = 64;

TEST(TimeCounter, TicksOncePerSecondOfScaledTimeAndCompletesAfterTheLastTick) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 3.0f, 0, false);
  counter.Start(true);
  w.Step(3 * kFps - 1);
  EXPECT_EQ(Count(counter), 2);
  Time::SetTimeScale(0.0f);
  w.Step(5 * kFps);
  EXPECT_EQ(Count(counter), 2);
  Time::SetTimeScale(1.0f);
  w.Step();
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(counter.Output(Format::milesecesInverse), "00 : -01");
  w.Step(3 * kFps);
  EXPECT_EQ(done.count, 1);
}

TEST(TimeCounter, RealTimeCounterTicksAtTimeScaleZero) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 2.0f, 0, true);
  Time::SetTimeScale(0.0f);
  counter.Start(true);
  w.Step(2 * kFps);
  EXPECT_EQ(done.count, 1);
}

TEST(TimeCounter, TargetNotAboveTheStartCompletesInsideStart) {
  World w;
  Completions done;
  TimeCounter zero(done.action(), 0.0f, 0, false);
  zero.Start(true);
  EXPECT_EQ(done.count, 1);
  TimeCounter below(done.action(), -3.0f, 5, false);
  below.Start(false);
  EXPECT_EQ(done.count, 2);
  EXPECT_EQ(Count(below), 5);
}

TEST(TimeCounter, PlusExtendsARunningCountOrTheNextRun) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 3.0f, 0, false);
  counter.Start(true);
  w.Step(kFps + kFps / 2);
  counter.Plus(2.0f);  // the running count goes on to 5
  w.Step(5 * kFps - (kFps + kFps / 2) - 1);
  EXPECT_EQ(done.count, 0);
  w.Step();
  EXPECT_EQ(done.count, 1);

  // After completion the raised target applies to the next Start, counted again from the start.
  counter.Plus(60.0f);
  w.Step(2 * kFps);
  EXPECT_EQ(done.count, 1);
  counter.Start(true);
  EXPECT_EQ(Count(counter), 0);
  w.Step(65 * kFps - 1);
  EXPECT_EQ(done.count, 1);
  w.Step();
  EXPECT_EQ(done.count, 2);
}

TEST(TimeCounter, StopPreventsCompletionAndKeepsTheCount) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 3.0f, 0, false);
  counter.Stop();  // before any start: nothing to stop
  counter.Start(true);
  w.Step(kFps + kFps / 2);
  counter.Stop();
  w.Step(5 * kFps);
  EXPECT_EQ(done.count, 0);
  EXPECT_EQ(Count(counter), 1);

  counter.Start(true);
  w.Step(3 * kFps);
  EXPECT_EQ(done.count, 1);
  counter.Stop();  // after completion: no effect
  EXPECT_EQ(Count(counter), 3);
}

TEST(TimeCounter, SecondStartWhileCountingRunsTwoCounts) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 4.0f, 0, false);
  counter.Start(true);  // A ticks at 1.0, 2.0, 3.0 s
  w.Step(kFps / 2);
  counter.Start(true);  // B restarts the count at 0 and ticks at 1.5, 2.5 s; A goes on
  w.Step(2 * kFps);     // 2.5 s: A 1, B 2, A 3, B 4 -> B completes
  EXPECT_EQ(done.count, 1);
  w.Step(kFps / 2);  // 3.0 s: A ticks past the target and completes too
  EXPECT_EQ(done.count, 2);
  EXPECT_EQ(Count(counter), 5);
}

TEST(TimeCounter, PauseLetsTheWaitingTickFinishAndSpeedZeroHolds) {
  World w;
  Completions done;
  TimeCounter counter(done.action(), 100.0f, 0, false);
  counter.Start(true);
  w.Step(kFps / 2);
  counter.Pause();
  w.Step(3 * kFps);
  EXPECT_EQ(Count(counter), 1);  // the tick that was waiting finished
  counter.Play();
  w.Step(kFps + 1);  // the hold sees Play on the next frame, then one tick
  EXPECT_EQ(Count(counter), 2);

  counter.Speed(0);  // would divide by zero: holds the count instead, after the waiting tick
  w.Step(5 * kFps);
  EXPECT_EQ(Count(counter), 3);
  counter.Speed(1);
  w.Step(kFps + 1);
  EXPECT_EQ(Count(counter), 4);

  counter.Speed(-1);  // 1 / -1 = -1 s: after the waiting tick, one tick per frame
  w.Step(kFps);
  EXPECT_EQ(Count(counter), 5);
  w.Step(10);
  EXPECT_EQ(Count(counter), 15);
  EXPECT_EQ(done.count, 0);
}

TEST(TimeCounter, StartHeldWaitsForPlayThenTicksWholeSeconds) {
  World w;
  Completions done;
  TimeCounter held(done.action(), 2.0f, 0, false);
  held.Start(false);
  w.Step(3 * kFps);
  EXPECT_EQ(Count(held), 0) << "no tick before Play";
  held.Play();
  w.Step(kFps);  // the hold sees Play on the next frame: one frame short of the first second
  EXPECT_EQ(Count(held), 0);
  w.Step();
  EXPECT_EQ(Count(held), 1);
  w.Step(kFps);
  EXPECT_EQ(Count(held), 2);
  EXPECT_EQ(done.count, 1);
}

}  // namespace
