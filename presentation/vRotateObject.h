#pragma once

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Vesk {

/// Spins its object about its own axes, after every other component's frame. In scaled time:
/// the spin stops while the game is paused.
class vRotateObject : public engine::Behaviour {
 public:
  vRotateObject() = default;
  vRotateObject(const vRotateObject&) = default;

  /// Degrees per second about the object's own x, y and z.
  engine::Vector3 rotationSpeed;

  void LateUpdate() override { transform().Rotate(rotationSpeed * engine::Time::DeltaTime()); }
};

}  // namespace Vesk
