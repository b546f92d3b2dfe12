#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Rigidbody;
}

namespace Vesk {

/// Trails a target from behind and above, looking a little over it and a little ahead along its
/// travel. The camera keeps its place relative to the target however fast the target moves, so
/// a climb, dive or fall never leaves it behind; only turns of the heading are eased. It follows
/// the heading alone and looks with the world's up, so it never rolls or pitches with the bike.
/// A sphere swept from the target to the camera's place pulls the camera in front of walls.
class FollowCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  /// Metres behind the target.
  float distance = 7.0f;
  /// Metres above the target.
  float height = 2.8f;
  /// Metres above the target that the camera looks at.
  float lookHeight = 1.0f;
  /// Seconds of the target's velocity the view looks ahead, up to `maxLead` metres: enough to
  /// show where it is going while it stays well inside the view.
  float leadTime = 0.12f;
  float maxLead = 2.0f;
  /// Rates (per second) of the exponential catch-up of the heading, the lead, and the way back
  /// out after a wall pulled the camera in (pulling in is immediate) or raised it.
  float headingDamping = 5.0f;
  float leadDamping = 4.0f;
  float pullOutDamping = 3.0f;
  /// Rate of the swing up over a wall behind the target (back down at `pullOutDamping`).
  float raiseDamping = 8.0f;
  /// Radius of the swept sphere: the camera stays this far from walls, enough to keep the corners
  /// of the near plane out of them.
  float collisionRadius = 0.45f;
  /// Metres of boom the camera keeps to see the whole target: a wall nearer than this behind
  /// it raises the boom over the target instead of pulling it in.
  float minDistance = 4.0f;
  /// What the camera is kept out of. People are short enough to look over.
  int collisionMask = ~engine::LayerMask::GetMask("Characters");

  /// Puts the camera at its wanted place at once (scene start, teleports).
  void SnapToTarget();
  void LateUpdate() override;

  /// Metres from the target to the camera allowed by walls now; the full boom when nothing is near.
  float boomLength() const { return m_boom; }
  /// Degrees of the boom above the horizontal: raised over a wall behind the target.
  float boomElevation() const { return m_elevation * engine::Mathf::kRad2Deg; }

 private:
  void Place(const engine::Transform& t, float dt, bool snap);

  engine::Ref<engine::Rigidbody> m_body;
  const engine::Transform* m_bodyOf = nullptr;
  float m_yaw = 0.0f;
  engine::Vector3 m_lead;
  float m_boom = -1.0f;
  float m_elevation = -1.0f;  // radians
};

}  // namespace Vesk
