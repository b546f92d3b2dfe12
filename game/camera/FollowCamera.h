#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Vesk {

/// Trails a target from behind and above, looking a little over it. Follows the target's
/// heading only, so the view does not rock with the bike's pitch and roll.
class FollowCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  /// Metres behind the target.
  float distance = 7.0f;
  /// Metres above the target.
  float height = 2.8f;
  /// Metres above the target that the camera looks at.
  float lookHeight = 1.0f;
  /// Fraction of the way to the wanted place covered per second (exponential catch-up).
  float positionDamping = 6.0f;
  float rotationDamping = 8.0f;

  /// Puts the camera at its wanted place at once (scene start, teleports).
  void SnapToTarget();
  void LateUpdate() override;

 private:
  engine::Vector3 WantedPosition(const engine::Transform& t) const;
};

}  // namespace Vesk
