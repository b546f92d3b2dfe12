#pragma once

#include "engine/core/Component.h"

namespace Vesk {

/// A soft shadow on the ground straight below its parent: its object (a Plane with a
/// SoftShadow mesh renderer) is laid on the first surface under the parent that is not part of
/// the parent, turned with the parent's heading and narrowed as the parent tilts. It pales, grows
/// and softens with height, so the hover height reads at a glance. Hidden when no ground is within
/// reach. Lying on the ground, it is hidden by the parent wherever the parent is in front of it.
class GroundShadow : public engine::Behaviour {
 public:
  /// Footprint of the level parent on level ground, in metres across and along its heading.
  float width = 1.7f;
  float length = 2.4f;
  /// Darkness at the centre with the parent on the ground, 0..1.
  float opacity = 0.55f;
  /// Metres above the parent's origin where the downward ray starts.
  float rayStart = 0.3f;
  /// Metres of height at which the shadow has faded out.
  float maxDistance = 60.0f;
  /// Lift off the ground against z-fighting.
  float lift = 0.03f;

  void LateUpdate() override;
};

}  // namespace Vesk
