/*
 * Checks the ranges, the spread and the repeatability of the engine's random numbers. The
 * generator is static state shared by the whole process, so the tests seed it themselves, which
 * makes the statistical bounds repeatable, and the fixture puts the default seed back afterwards.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

using engine::Random;

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random::InitState(Random::kDefaultSeed); }
};

TEST_F(RandomTest, IntRangeExcludesMaxAndReachesEveryValue) {
  Random::InitState(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  // The values -3 to 3 make seven; the upper end 4 is excluded.
  EXPECT_EQ(seen.size(), 7u);

  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
  EXPECT_EQ(Random::Range(5, 2), 5);  // reversed range
  EXPECT_EQ(Random::Range(9, 10), 9);
  for (int i = 0; i < 100; ++i) {
    // The widest span must not overflow.
    const int v = Random::Range(INT_MIN, INT_MAX);
    // The span INT_MAX - INT_MIN is 2^32 - 1, which does not fit in an int.
    ASSERT_LT(v, INT_MAX);
  }
}

TEST_F(RandomTest, FloatRangeStaysInsideItsEnds) {
  Random::InitState(2);
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::Range(-2.5f, 7.5f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 7.5f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    const float r = Random::Range(3.0f, 1.0f);  // reversed ends
    ASSERT_GE(r, 1.0f);
    ASSERT_LE(r, 3.0f);
  }
  // About 1 draw in 100, some 50 of the 5000, should fall below 0.01, and as many above 0.99.
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST_F(RandomTest, InsideUnitCircleCoversTheDisc) {
  Random::InitState(3);
  int quadrants[4] = {};
  int outerRing = 0;
  for (int i = 0; i < 4000; ++i) {
    const engine::Vector2 p = Random::InsideUnitCircle();
    ASSERT_LE(p.sqrMagnitude(), 1.0f + 1e-6f);
    // The index has bit 0 set for x >= 0 and bit 1 for y >= 0, so (-0.3, 0.4) counts in quadrant
    // 2. An even spread puts about 1000 of the 4000 points in each.
    ++quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
    if (p.sqrMagnitude() > 0.25f) ++outerRing;
  }
  for (int q : quadrants) EXPECT_GT(q, 800);
  // Uniform over area: three quarters of the points lie beyond radius 0.5.
  EXPECT_NEAR(outerRing / 4000.0, 0.75, 0.05);
}

TEST_F(RandomTest, ASeedReplaysTheSameSequence) {
  // Mixes the integer, float and circle draws, so a replay also proves that they advance one
  // common sequence alike.
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-1.0f, 1.0f));
      out.push_back(Random::InsideUnitCircle().x);
    }
    return out;
  };
  Random::InitState(42);
  const std::vector<float> first = draw();
  Random::InitState(7);
  const std::vector<float> other = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), first);
  // Guards against a seed that is ignored, which the equality above alone would not notice.
  EXPECT_NE(other, first);
}

}  // namespace
