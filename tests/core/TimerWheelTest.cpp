/*
 * Checks that a timer wheel whose clock leaps ahead fires what has come due and keeps the rest.
 * Timers are pushed with a due time and a number, and Run collects the numbers it fires.
 */
#include "core/TimerWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Wheel = engine::detail::TimerWheel<int>;

TEST(TimerWheel, AClockThatJumpsFarFiresWhatIsDueAndKeepsTheRest) {
  // Waits within the ring, past its horizon, and one after the jump's time.
  struct Case {
    const char* name;
    double jumpTo;
  };
  for (const Case& k : {Case{"a few turns of the ring", 40.0}, Case{"far beyond any turn", 1e12}}) {
    SCOPED_TRACE(k.name);
    Wheel wheel;
    std::vector<int> fired;
    auto fire = [&](int p) { fired.push_back(p); };
    auto none = [](int) {};
    wheel.Push(0.5, 1);
    wheel.Push(7.9, 2);
    wheel.Push(30.0, 3);
    wheel.Push(k.jumpTo + 5.0, 4);
    wheel.Run(0.0, fire, none);
    EXPECT_TRUE(fired.empty());
    wheel.Run(k.jumpTo, fire, none);
    // Sorted, so the test does not depend on the firing order within one Run.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    // Pushed after the jump, to show that the wheel files new timers correctly from its new time.
    wheel.Push(k.jumpTo + 1.0, 5);
    fired.clear();
    wheel.Run(k.jumpTo + 6.0, fire, none);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<int>{4, 5})) << "the timers after the jump still fire, once";
  }
}

}  // namespace
