/*
 * Every draw comes from one shared generator, so a given seed repeats its values only if the calls
 * also come in the same order.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

std::mt19937& Engine() {
  static std::mt19937 generator(Random::kDefaultSeed);
  return generator;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Engine().seed(seed); }

std::mt19937& Random::Generator() { return Engine(); }

// max is excluded. An empty or reversed range returns min without using up a draw.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Our own mapping rather than std::uniform_int_distribution, whose sequence differs between libraries.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // The largest multiple of span within 2^32; draws from there up are repeated, as they would
  // favour low results. For span 10 the limit is 4294967290, which rejects the top six values.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw = 0;
  do {
    draw = Engine()();
  } while (draw >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
  constexpr double kScale = 1.0 / 4294967295.0;
  return static_cast<float>(static_cast<double>(Engine()()) * kScale);
}

float Random::Range(float min, float max) {
  const float t = Value();
  const float v = min + (max - min) * t;
  // Rounding may step just past an end.
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vector2 Random::InsideUnitCircle() {
  // The square root spreads points evenly by area: a quarter of the draws fall within radius 0.5.
  const float radius = std::sqrt(Value());
  const float angle = Value() * 2.0f * Mathf::kPi;
  const float r = std::min(radius, 1.0f);
  return {r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace engine
