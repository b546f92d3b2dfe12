#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction : std::uint8_t { Ignore, Collide };

/// Queries and settings of the current engine's physics world. Queries see the poses the
/// transforms hold: those of the last physics step, and moves by code since then.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// Longer rays are cut to this length.
  static constexpr float kMaxRayDistance = 100000.0f;

  /// Metres per second squared; (0, -9.81, 0) by default.
  static Vector3 gravity();
  static void SetGravity(Vector3 gravity);

  /// The closest hit along `direction` (need not be unit length) within `maxDistance`, on the
  /// layers in `layerMask`. A ray that starts inside a collider does not hit that collider.
  /// A zero direction, a non-positive distance or non-finite input finds nothing.
  static std::optional<RaycastHit> Raycast(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      int layerMask = LayerMask::kEverything,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = LayerMask::kEverything,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  /// The closest collider a sphere of `radius` meets when it moves from `origin` along `direction`
  /// for up to `maxDistance`: `distance` is how far its centre got, `point` where it touched.
  /// Colliders the sphere overlaps where it starts are not hit (a camera casting from inside
  /// its target passes out of it). Layers, triggers and bad input as for rays; a radius that is
  /// not positive finds nothing.
  static std::optional<RaycastHit> SphereCast(
      Vector3 origin, float radius, Vector3 direction, float maxDistance = kInfinity,
      int layerMask = LayerMask::kEverything,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  /// The colliders that touch or overlap the sphere, on the layers in `layerMask`, each once, in
  /// creation order (`Collider::creationOrder`). Triggers are included unless asked otherwise.
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = LayerMask::kEverything,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  /// The same into `results` (cleared first, its storage reused); returns the count.
  static int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask = LayerMask::kEverything,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  /// Pushes transforms moved by code to the simulation now instead of at the next step or query.
  static void SyncTransforms();

  /// Records the wireframes of all colliders into `DebugDraw` every frame while on.
  static void SetDebugDrawColliders(bool on);
  static bool debugDrawColliders();
};

}  // namespace engine
