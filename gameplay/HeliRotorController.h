#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Vesk {

/// Spins a rotor object about one of its local axes at `RotarSpeed` degrees per second.
class HeliRotorController : public engine::Behaviour {
 public:
  enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };

  static constexpr float kMaxRotarSpeed = 3000.0f;

  Axis RotateAxis = Axis::X;
  /// Degrees per second; always within 0..3000.
  float _rotarSpeed = 0.0f;
  /// Current spin angle in degrees, below 360.
  float rotateDegree = 0.0f;
  /// Local Euler angles captured at start; the two axes that do not spin keep these.
  engine::Vector3 OriginalRotate;

  float RotarSpeed() const { return _rotarSpeed; }
  /// Clamped to 0..3000.
  void SetRotarSpeed(float value);

  void Start() override;
  void Update() override;
};

}  // namespace Vesk
