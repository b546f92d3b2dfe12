/*
 * Pins down the numeric behaviour of Vesk::TarnTools, from interpolation and bias curves to
 * rounding, hex digits and angle wrapping. Many tests walk a table of inputs and expected values,
 * with exact comparison where the very result matters and a tolerance where rounding may differ.
 * Two kinds of state outlive a call: the bias context that the caller passes in, which remembers
 * the last exponent, and the shared random generator, which a fixture puts back to its default
 * seed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "tools/TarnTools.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Vesk::TarnTools;
using Context = TarnTools::BiasLerpContext;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Seven significant digits do not identify a float, which can need nine, so neighbouring values
// may print alike and pass.
std::string Printed(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
  return buffer;
}

TEST(TarnToolsNumericTest, ResultsMatchThePrintedDigits) {
  struct Case {
    const char* what;
    float value;
    const char* printed;
  };
  // Colour channels are bytes over 255: the short digit 8 doubles to 0x88 = 136, and 136 / 255 =
  // 0.5333334, while 0x80 gives 128 / 255 = 0.5019608. The z of DirFromAngle(90) is not 0 because
  // a float cannot hold pi / 2 exactly.
  const Case cases[] = {
      // The shortened factor -1.4427 keeps this just short of 0.0625.
      {"BiasRaw(0.25, 0.25)", TarnTools::BiasRaw(0.25f, 0.25f), "0.0624994"},
      {"ParseColor(#F008).a", TarnTools::ParseColor("#F008").a, "0.5333334"},
      {"ParseColor(#80FF00).r", TarnTools::ParseColor("#80FF00").r, "0.5019608"},
      {"ParseColor(#ff000080).a", TarnTools::ParseColor("#ff000080").a, "0.5019608"},
      {"DirFromAngle(90).x", TarnTools::DirFromAngle(90.0f).x, "1"},
      {"DirFromAngle(90).z", TarnTools::DirFromAngle(90.0f).z, "-4.371139e-08"},
      {"yellow.g", TarnTools::ParseColor("yellow").g, "0.9215686"},
      {"yellow.b", TarnTools::ParseColor("yellow").b, "0.01568628"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printed(c.value), c.printed) << c.what;
}

TEST(TarnToolsNumericTest, LinesAndCubicsInterpolateAndExtrapolate) {
  EXPECT_EQ(TarnTools::FastLerp(0, 10, 1.5f), 15.0f);
  EXPECT_EQ(TarnTools::FastLerp(4, 8, -0.5f), 2.0f);
  // The slope is 10 / 2 = 5, so x = 3, beyond the end at 2, gives 15: nothing is clamped.
  EXPECT_EQ(TarnTools::LinearLerp(0, 0, 2, 10, 3), 15.0f);
  EXPECT_EQ(TarnTools::LinearLerp(Vector2{0, 0}, Vector2{2, 10}, 3), 15.0f);

  struct Ends {
    float x0, y0, x1, y1;
  };
  // The intervals are 1, 4 and 4 wide. Dividing by a power of two is exact, which lets the ends be
  // compared with EXPECT_EQ.
  for (const Ends e : {Ends{0, 0, 1, 1}, Ends{2, -3, 6, 5}, Ends{-1, 10, 3, 2}}) {
    const float mid = (e.x0 + e.x1) / 2;
    EXPECT_EQ(TarnTools::CubicLerp(e.x0, e.y0, e.x1, e.y1, e.x0), e.y0);
    EXPECT_EQ(TarnTools::CubicLerp(e.x0, e.y0, e.x1, e.y1, e.x1), e.y1);
    EXPECT_FLOAT_EQ(TarnTools::CubicLerp(e.x0, e.y0, e.x1, e.y1, mid), (e.y0 + e.y1) / 2);
    // The tangents 5 and -7 have zero weight at both ends, so the curve still meets the end values
    // exactly.
    EXPECT_EQ(TarnTools::HermiteLerp(e.x0, e.y0, e.x1, e.y1, 5, -7, e.x0), e.y0);
    EXPECT_EQ(TarnTools::HermiteLerp(e.x0, e.y0, e.x1, e.y1, 5, -7, e.x1), e.y1);
    // The last x lies past the interval, so the forms are compared in extrapolation too.
    for (float x : {e.x0, mid, e.x0 + 0.3f * (e.x1 - e.x0), e.x1 + 1.0f}) {
      EXPECT_EQ(TarnTools::TangentLerp(e.x0, e.y0, e.x1, e.y1, 0, 0, x),
                TarnTools::CubicLerp(e.x0, e.y0, e.x1, e.y1, x));
      // Tangents of one third at both ends give the straight line; 1/3 is not exact in a float,
      // hence the tolerance.
      EXPECT_NEAR(TarnTools::TangentLerp(e.x0, e.y0, e.x1, e.y1, 1.0f / 3, 1.0f / 3, x),
                  TarnTools::LinearLerp(e.x0, e.y0, e.x1, e.y1, x), 1e-5f);
      // The vector forms are the scalar forms.
      const Vector2 from{e.x0, e.y0}, to{e.x1, e.y1};
      EXPECT_EQ(TarnTools::CubicLerp(from, to, x), TarnTools::CubicLerp(e.x0, e.y0, e.x1, e.y1, x));
      EXPECT_EQ(TarnTools::TangentLerp(from, to, 0.2f, 0.7f, x),
                TarnTools::TangentLerp(e.x0, e.y0, e.x1, e.y1, 0.2f, 0.7f, x));
    }
  }

  // Tangents are per unit of the interval parameter, not of x: over an interval 4 long, a start
  // tangent of 1 alone adds h10(0.5) = 0.125 at the midpoint.
  EXPECT_EQ(TarnTools::HermiteLerp(0, 0, 4, 0, 1, 0, 2), 0.125f);
  // The end tangent's weight is h11(0.5) = 0.125 - 0.25 = -0.125, so a rising end pulls the middle
  // down.
  EXPECT_EQ(TarnTools::HermiteLerp(0, 0, 4, 0, 0, 1, 2), -0.125f);

  // An empty interval divides by zero without complaint.
  EXPECT_TRUE(std::isinf(TarnTools::LinearLerp(1, 0, 1, 1, 2)));
  // Here x is also 1, so the division is 0 / 0 and gives NaN, where the line above divides 1 by 0
  // and gives infinity.
  EXPECT_TRUE(std::isnan(TarnTools::CubicLerp(1, 0, 1, 1, 1)));
}

TEST(TarnToolsNumericTest, BiasRawTestsInOrder) {
  struct Case {
    float x, bias, expected;
  };
  const Case cases[] = {
      {0.0f, 0.25f, 0.0f},                         // x <= 0 first
      {-1.0f, 2.0f, 0.0f},                         // ... before any bias test
      {1.0f, -1.0f, 1.0f},                         // x >= 1 next
      {0.3f, 0.0f, 0.0f},                          // bias <= 0
      {0.3f, -5.0f, 0.0f},    {0.3f, 1.0f, 1.0f},  // bias >= 1
      {0.3f, 0.5f, 0.3f},                          // exactly 0.5: x unchanged
      {0.999f, 0.5f, 0.999f},
  };
  for (const Case& c : cases) EXPECT_EQ(TarnTools::BiasRaw(c.x, c.bias), c.expected) << c.x << ", " << c.bias;
  // Through (0.5, bias), to within the shortened factor.
  EXPECT_NEAR(TarnTools::BiasRaw(0.5f, 0.2f), 0.2f, 1e-5f);
}

TEST(TarnToolsNumericTest, BiasWithContextCachesTheLastExponent) {
  Context fresh;
  EXPECT_EQ(fresh.lastBias, -1.0f);
  EXPECT_EQ(fresh.lastExponent, 0.0f);
  // A fresh context caches bias -1 with exponent 0: a hit, x^0, before the range tests.
  EXPECT_EQ(TarnTools::BiasWithContext(0.3f, -1.0f, fresh), 1.0f);
  // 0 to the power 0 would be 1, so the 0 shows that x is tested before the cache is used.
  EXPECT_EQ(TarnTools::BiasWithContext(0.0f, -1.0f, fresh), 0.0f);

  Context c;
  EXPECT_EQ(TarnTools::BiasWithContext(0.25f, 0.25f, c), TarnTools::BiasRaw(0.25f, 0.25f));
  EXPECT_EQ(c.lastBias, 0.25f);
  // The factor times ln(0.25): -1.4427 * -1.386294 = 2.0000069.
  EXPECT_FLOAT_EQ(c.lastExponent, 2.0000069f);
  // The second call reuses the cached exponent rather than recomputing it.
  c.lastExponent = 3.0f;
  // 0.5 cubed is 0.125; a recomputed exponent of about 2 would give 0.25.
  EXPECT_EQ(TarnTools::BiasWithContext(0.5f, 0.25f, c), 0.125f);

  // 0, 1 and 0.5 never touch the context.
  for (float bias : {0.0f, 1.0f, 0.5f, -2.0f, 7.0f}) {
    Context untouched;
    // 0.9 is none of the biases in the loop, so a write to the cache would show.
    untouched.lastBias = 0.9f;
    TarnTools::BiasWithContext(0.4f, bias, untouched);
    EXPECT_EQ(untouched.lastBias, 0.9f) << bias;
  }
  EXPECT_EQ(TarnTools::BiasWithContext(0.4f, 0.5f, c), 0.4f);
}

TEST(TarnToolsNumericTest, BiasedLerpIsSymmetricAndSigned) {
  const float raw = TarnTools::BiasRaw(0.25f, 0.25f);
  EXPECT_EQ(TarnTools::BiasedLerp(-0.25f, 0.25f), -raw);
  // A bias above 0.5 is mirrored: 1 - BiasRaw(1 - x, 1 - bias), here with x = 0.25 and bias =
  // 0.75.
  EXPECT_EQ(TarnTools::BiasedLerp(0.25f, 0.75f), 1.0f - TarnTools::BiasRaw(0.75f, 0.25f));
  EXPECT_EQ(TarnTools::BiasedLerp(-0.25f, 0.75f), -(1.0f - TarnTools::BiasRaw(0.75f, 0.25f)));
  // Negative zero is not negative.
  EXPECT_FALSE(std::signbit(TarnTools::BiasedLerp(-0.0f, 0.25f)));

  Context c;
  EXPECT_EQ(TarnTools::BiasedLerp(0.25f, 0.75f, c), TarnTools::BiasedLerp(0.25f, 0.75f));
  EXPECT_EQ(c.lastBias, 0.25f);  // the mirrored bias is what gets cached
  // The cache already holds 0.25 from the mirrored call, so this checks that a reused exponent
  // gives the same result as no context.
  EXPECT_EQ(TarnTools::BiasedLerp(-0.6f, 0.25f, c), TarnTools::BiasedLerp(-0.6f, 0.25f));
}

TEST(TarnToolsNumericTest, Lin2LogIsAnOddLogarithm) {
  EXPECT_EQ(TarnTools::Lin2Log(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(TarnTools::Lin2Log(std::exp(1.0f) - 1.0f), 1.0f);
  for (float v : {0.5f, 3.0f, 1000.0f}) EXPECT_EQ(TarnTools::Lin2Log(-v), -TarnTools::Lin2Log(v));

  const float m = std::exp(1.0f) - 1.0f;
  const Vector3 dir = Vector3{2, -1, 2}.normalized();
  // The input has length e - 1, so its logarithmic length is ln(1 + e - 1) = 1. Only the length
  // changes, not the direction.
  const Vector3 out = TarnTools::Lin2Log(dir * m);
  EXPECT_NEAR(out.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(Vector3::Angle(out, dir), 0.0f, 1e-2f);
  // A zero vector has no direction to scale; normalizing by its length must not let a NaN through.
  EXPECT_EQ(TarnTools::Lin2Log(Vector3::Zero()), Vector3::Zero());
}

TEST(TarnToolsNumericTest, RatiosAndTheirZeroDenominators) {
  EXPECT_EQ(TarnTools::ConvertToUnit(200, 10, 50), 2.5f);
  // The inverse of the call above: 50 * 10 / 200 = 2.5, and 2.5 * 200 / 10 = 50.
  EXPECT_EQ(TarnTools::ConvertToValue(200, 10, 2.5f), 50.0f);
  EXPECT_EQ(TarnTools::Rateof(4), 0.25f);
  EXPECT_EQ(TarnTools::Rateof(0), kInf);
  EXPECT_TRUE(std::isnan(TarnTools::ConvertToUnit(0, 10, 0)));
  EXPECT_EQ(TarnTools::ConvertToValue(200, 0, 1), kInf);
}

class TarnToolsRandomTest : public ::testing::Test {
 protected:
  // The generator is shared by the whole process, so a seed left behind would change the draws of
  // later tests.
  void TearDown() override { engine::Random::InitState(engine::Random::kDefaultSeed); }
};

TEST_F(TarnToolsRandomTest, ProbabilityIsOneInHundredOverThePercentage) {
  engine::Random::InitState(7);
  struct Case {
    int percentage;
    double chance;  // 1 / (100 / percentage) in integer division
  };
  // Integer division makes steps: 51 gives 100 / 51 = 1, a certain hit, 40 gives 2, one in two,
  // and 30 gives 3, one in three. 250 gives 0, and a percentage of 0 cannot divide at all; both
  // are still expected to hit every time.
  const Case cases[] = {{100, 1.0}, {250, 1.0}, {0, 1.0},      {51, 1.0},
                        {50, 0.5},  {40, 0.5},  {30, 1.0 / 3}, {1, 0.01}};
  constexpr int kDraws = 20000;
  for (const Case& c : cases) {
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) hits += TarnTools::Probability(c.percentage) ? 1 : 0;
    // At a chance of 0.5 the standard deviation over 20000 draws is about 0.0035, so 0.015 leaves
    // more than four of them.
    EXPECT_NEAR(static_cast<double>(hits) / kDraws, c.chance, 0.015) << c.percentage;
  }

  // The draws come from the shared generator: a seed replays them.
  auto run = [] {
    engine::Random::InitState(99);
    std::string s;
    for (int i = 0; i < 64; ++i) s += TarnTools::Probability(30) ? '1' : '0';
    return s;
  };
  EXPECT_EQ(run(), run());
}

TEST(TarnToolsNumericTest, ToIntRoundsHalfToEvenAndRejectsOverflow) {
  struct Case {
    float value;
    int expected;
  };
  // 0.49999997 catches rounding done by adding 0.5 and truncating: that float sum rounds up to 1.0
  // and would give 1.
  const Case cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {-3.5f, -4},
      {0.5f, 0},
      {1.5f, 2},
      {-0.5f, 0},
      {0.49999997f, 0},
      {2.5000002f, 3},
      {-0.0f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {-2147483648.0f, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TarnTools::ToInt(c.value), c.expected) << c.value;

  // 2147483648 is one past INT_MAX and -2147483904 is the next float below INT_MIN. NaN compares
  // false with both bounds, so a test for too large or too small alone would let it pass.
  for (float bad : {2147483648.0f, -2147483904.0f, kInf, -kInf, kNaN})
    EXPECT_THROW(TarnTools::ToInt(bad), std::overflow_error) << bad;
}

TEST(TarnToolsNumericTest, HexToDecimalReadsEitherCaseAndZeroesTheRest) {
  struct Case {
    char16_t ch;
    int expected;
  };
  // The rejected characters include the direct neighbours of the accepted ranges, such as '/' and
  // ':' around the digits. A result of 0 does not tell a bad character from '0'.
  const Case cases[] = {{u'0', 0},  {u'9', 9}, {u'a', 10}, {u'f', 15},    {u'A', 10},
                        {u'F', 15}, {u'G', 0}, {u'g', 0},  {u'/', 0},     {u':', 0},
                        {u'@', 0},  {u'`', 0}, {u' ', 0},  {u'\uFF11', 0} /* full-width 1 */};
  for (const Case& c : cases) EXPECT_EQ(TarnTools::HexToDecimal(c.ch), c.expected) << static_cast<int>(c.ch);
}

TEST(TarnToolsNumericTest, ClampAngleKeepsTheSignOfTheRemainder) {
  struct Case {
    float angle, clamped, clamped360;
  };
  // For 190 the remainder is above 180, so 360 comes off and -170 is left; 540 leaves exactly 180,
  // which stays.
  const Case cases[] = {
      {190, -170, 190},
      {540, 180, 180},
      {-270, -270, 90},  // remainders of -180 or below stay
      {-90, -90, 270},
      {720, 0, 0},
      {180, 180, 180},
      {-180, -180, 180},
      {360, 0, 0},
      {359.5f, -0.5f, 359.5f},
      {-0.00001f, -0.00001f, 360},  // the addition rounds to 360
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TarnTools::ClampAngle(c.angle), c.clamped) << c.angle;
    // The result can be 360 itself: floats just below 360 are about 0.00003 apart, so 360 -
    // 0.00001 rounds back up. Code that uses it must not assume a value below 360.
    EXPECT_EQ(TarnTools::ClampAngle360(c.angle), c.clamped360) << c.angle;
  }
}

}  // namespace
