/*
 * Supplies the scalar arithmetic that the vector types build on: clamping, interpolation, angle
 * wrapping and thin wrappers over the standard library. The functions are static and keep no
 * state, so calls need no particular order. The larger ones are composed from the smaller:
 * LerpAngle goes through DeltaAngle and Repeat to Clamp, so a change to Clamp or Repeat also
 * reaches the angle code.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

/// Scalar helpers on 32-bit floats. Angles are degrees unless a name says radians.
struct Mathf {
  static constexpr float kPi = 3.14159265358979f;
  static constexpr float kDeg2Rad = kPi / 180.0f;
  static constexpr float kRad2Deg = 180.0f / kPi;
  /// The smallest positive float (denormal), as the platform defines it.
  static constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static float Abs(float v) { return std::fabs(v); }
  static int Abs(int v) { return v < 0 ? -v : v; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  // NaN fails both comparisons and comes back unchanged. `lo` must not exceed `hi`.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  /// Fraction clamped to 0..1.
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Fraction of `v` between `a` and `b`, clamped to 0..1; 0 when a == b.
  static float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
  }
  /// Wraps `t` into [0, length).
  static float Repeat(float t, float length) {
    // Floor rather than truncation makes negative input wrap upward: t = -30 with length = 360
    // gives -30 + 360 = 330. The clamp catches rounding error at the ends. `length` must be
    // positive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds the second half of a doubled period back down: t = 5 with length = 3 gives 3 - |5 - 3|
    // = 1.
    return length - Abs(t - length);
  }
  /// Shortest signed difference between two angles, in -180..180.
  static float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly half a turn stays
    // +180.
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself stops overshoot and makes arrival exact, so callers may compare
    // with ==. A negative `maxDelta` moves away from the target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  /// 1 for zero and positive values, -1 for negative ones.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static bool Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude, about 0.001 at 1000. The tiny fixed minimum
    // is needed near zero: without it the strict comparison would find 0 and 0 different.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), 1.1754944e-38f * 8.0f);
  }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float v) { return std::asin(v); }
  static float Acos(float v) { return std::acos(v); }
  static float Atan(float v) { return std::atan(v); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float v, float p) { return std::pow(v, p); }
  static float Exp(float p) { return std::exp(p); }
  static float Log(float v) { return std::log(v); }
  static float Log10(float v) { return std::log10(v); }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  /// Rounds half to even, as the platform's rounding does.
  static float Round(float v) { return std::nearbyint(v); }
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The rounded value must fit in an
  // int, since the cast is undefined beyond that.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

}  // namespace engine
