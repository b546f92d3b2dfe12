#pragma once

#include "engine/core/Component.h"

namespace Vesk {

/// Lays its object flat on the ground straight below its parent, turned with the parent's
/// heading, so the hover height reads at a glance. Hidden when no ground is within reach.
class BlobShadow : public engine::Behaviour {
 public:
  /// Metres above the parent's origin where the downward ray starts (inside the parent's own
  /// collider, which the ray then ignores).
  float rayStart = 0.3f;
  float maxDistance = 60.0f;
  /// Lift off the ground against z-fighting.
  float lift = 0.02f;

  void LateUpdate() override;
};

}  // namespace Vesk
