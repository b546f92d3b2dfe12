#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Vector2.h"

namespace engine {

/// One shared generator, so a seed replays a whole run. Starts from a fixed seed.
class Random {
 public:
  static constexpr std::uint32_t kDefaultSeed = 0x5EEDF00Du;

  static void InitState(std::uint32_t seed);
  /// Uniform in [min, max); min when max <= min.
  static int Range(int min, int max);
  /// Uniform in [min, max], both ends included; the arguments may come in either order.
  static float Range(float min, float max);
  /// Uniform in [0, 1], both ends included.
  static float Value();
  /// Uniform over the disc of radius 1.
  static Vector2 InsideUnitCircle();
  static std::mt19937& Generator();
};

}  // namespace engine
