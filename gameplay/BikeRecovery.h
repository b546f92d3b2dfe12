#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "gameplay/ControlSwitcher.h"

namespace Vesk {

/// Gets a tipped or lost bike going again. The reset key sets the bike upright on its hover
/// cushion where it is, facing the way it was moving; a bike that falls below the world or
/// leaves its bounds is put back on the last ground it hovered over safely. Sits on the bike,
/// next to its rigid body and hover model.
class BikeRecovery : public engine::Behaviour {
 public:
  /// The gamepad's Back button reads as this key too.
  engine::KeyCode resetKey = engine::KeyCode::R;
  /// Ground mode comes back through the switcher, so its flag, controls and body values agree.
  engine::Ref<ControlSwitcher> switcher;
  /// Metres from the ground up to the bike's origin when it floats at rest.
  float restHeight = 1.35f;
  /// Below this world height the bike has left the world.
  float fallHeight = -20.0f;
  /// Middle and half extents (x, z) of the ground the bike may ride; a zero extent: unbounded.
  engine::Vector3 boundsCentre;
  engine::Vector2 boundsHalfSize;
  /// Metres of ground that a safe spot needs on every side: a bike put back there has ground
  /// under all its hover points and room to stop or turn.
  float safeMargin = 4.0f;

  /// Upright and hovering where the bike is (over the ground below it), facing its direction
  /// of travel, at rest; over no ground at all, the last safe ground instead.
  void ResetHere();
  /// Upright and at rest on the last safe ground, facing as it faced there.
  void ReturnToSafeGround();
  engine::Vector3 lastSafeGround() const { return m_safeGround; }
  /// The last safe spot's heading in degrees, clockwise from +z seen from above.
  float lastSafeHeading() const { return m_safeHeading; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool InBounds(engine::Vector3 p) const;
  bool InGroundMode() const;
  void RememberSafeGround();
  void PlaceOnGround(engine::Vector3 ground, float heading);

  std::int32_t m_rayMask = 0;
  engine::Vector3 m_safeGround;
  float m_safeHeading = 0.0f;
  int m_stepsToCheck = 0;
};

}  // namespace Vesk
