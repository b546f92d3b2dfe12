#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/World.h"

using engine::Time;
using skyfare::test::World;

namespace {

// What Time says inside each phase, frame by frame.
struct Clocks : engine::Behaviour {
  std::vector<float> fixed;   // DeltaTime in each FixedUpdate
  std::vector<float> frames;  // DeltaTime in each Update
  void FixedUpdate() override { fixed.push_back(Time::DeltaTime()); }
  void Update() override { frames.push_back(Time::DeltaTime()); }
};

TEST(Time, DeltaTimeIsTheFixedStepInsideFixedUpdateAndTheFrameOutside) {
  World w;
  auto& c = w.Create().AddComponent<Clocks>();
  w.Step(64);  // one second: 50 steps of 0.02 s
  ASSERT_EQ(c.fixed.size(), 50u);
  for (float dt : c.fixed) EXPECT_EQ(dt, Time::FixedDeltaTime());
  for (float dt : c.frames) EXPECT_EQ(dt, 1.0f / 64.0f);
}

TEST(Time, ALongFrameCountsAsAThirdOfASecond) {
  World w;
  auto& c = w.Create().AddComponent<Clocks>();
  w.Step();
  c.fixed.clear();
  const float before = Time::ElapsedTime();
  w.engine().Frame(5.0f);  // a hitch, a debugger stop
  EXPECT_FLOAT_EQ(c.frames.back(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::ElapsedTime() - before, 1.0f / 3.0f);
  // 1/64 s carried over plus 1/3 s: 17 steps, not the 250 that five seconds would take.
  EXPECT_EQ(c.fixed.size(), 17u);
  EXPECT_GE(Time::RealtimeSinceStartup(), 5.0f) << "real time still counts the whole frame";
}

TEST(Time, ANegativeOrNanTimeScaleIsTakenAsZero) {
  for (const float scale : {-2.0f, -0.0f, std::nanf("")}) {
    SCOPED_TRACE(scale);
    World w;
    auto& c = w.Create().AddComponent<Clocks>();
    w.Step();
    c.fixed.clear();
    Time::SetTimeScale(scale);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    const float before = Time::ElapsedTime();
    w.Step(10);
    EXPECT_EQ(Time::ElapsedTime(), before) << "time never runs backwards";
    EXPECT_EQ(c.frames.back(), 0.0f);
    EXPECT_TRUE(c.fixed.empty());
  }
}

}  // namespace
