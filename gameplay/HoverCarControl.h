#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace Vesk {

/// Ground-mode driving of the hover bike: every physics step each hover point casts a ray
/// straight down and pushes the body up harder the nearer the ground is; the "Vertical" axis
/// thrusts along the nose, laid into the ground plane, and "Horizontal" turns about the bike's
/// own up axis.
class HoverCarControl : public engine::Behaviour {
 public:
  /// The rigid body on this object, found at start.
  engine::Ref<engine::Rigidbody> m_body;
  /// Applied to both axes; a value of exactly the dead zone counts as inside it.
  float m_deadZone = 0.1f;
  /// Force per hover point with the point on the ground.
  float m_hoverForce = 9.0f;
  /// Ray length in world units: the height at which a point's force falls to zero.
  float m_StabilizedHoverHeight = 2.0f;
  /// N per m/s of a hit point's vertical speed taken off its push (added while it sinks); the
  /// push never turns into a pull. 0 leaves the spring alone.
  float m_hoverDamping = 0.0f;
  /// Processed in this order.
  std::vector<engine::Ref<engine::GameObject>> HoverPointsGameObjects;
  float m_forwardAcl = 100.0f;
  float m_backwardAcl = 25.0f;
  /// Written every frame from input, applied every physics step; negative drives backward.
  float m_currThrust = 0.0f;
  /// Metres ahead of the centre of mass (behind it in reverse), along the nose, where the drive
  /// acts; 0 drives through the centre of mass.
  float m_driveReach = 0.0f;
  float m_turnStrength = 10.0f;
  /// The raw "Horizontal" value, or 0 inside the dead zone.
  float CurrentTurnAngle = 0.0f;
  /// Layers the hover rays may hit: all but "Characters". Set at start.
  std::int32_t m_layerMask = 0;

  /// Ground normals steeper than this (their y below it) count as level ground: a wall face.
  static constexpr float kSteepestGround = 0.7f;  // about 45 degrees

  /// The force one hover point receives given its ray's hit distance (none: no hit).
  engine::Vector3 HoverForce(const engine::Transform& point, std::optional<float> hitDistance) const;
  /// True for a point with no ground below it: its pull goes through the centre of mass. Pulled
  /// at the point, the side over a drop was dragged down and the bike tipped over the edge.
  static bool PushesThroughCentre(std::optional<float> hitDistance);
  /// The sideways part the cushion's `lift` would have if it pushed along the bike's own up: a
  /// leaning bike drifts to its low side. Straight-up pushes alone let a bike left half over a
  /// ledge balance there, tilted, for good. Applied at the centre of mass, so it adds no roll.
  engine::Vector3 LeanSlide(float lift) const;
  /// The nose laid into the ground plane under the bike (unit, or zero for a nose along the
  /// normal). Along a nose pitched up against a wall the thrust climbed the wall; in the plane
  /// of a ramp it still climbs the ramp.
  engine::Vector3 DriveDirection(engine::Vector3 groundNormal) const;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  /// Records the hover rays as debug lines: green to the hit with a sphere there, red the full
  /// length on a miss. Runs each frame while the collider overlay is on.
  void OnDrawGizmos() const;

 private:
  std::optional<engine::RaycastHit> CastHoverRay(const engine::Transform& point) const;
};

}  // namespace Vesk
