#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

/// The first entry of a ray into a solid shape. The ray starts at `origin` with unit `direction`
/// in the shape's frame; `distance` and `normal` (unit, in that frame) are set on a hit at a
/// distance in [0, maxDistance]. A ray that starts inside the shape does not hit it.
struct RayEntry {
  float distance = 0.0f;
  btVector3 normal{0, 0, 0};
};

/// A box centred on the origin with half extents `half`.
bool RayBox(const btVector3& origin, const btVector3& direction, float maxDistance, const btVector3& half,
            RayEntry& out);
/// A sphere centred on the origin.
bool RaySphere(const btVector3& origin, const btVector3& direction, float maxDistance, float radius,
               RayEntry& out);
/// A capsule centred on the origin: a segment of +-`halfHeight` along axis `axis` (0, 1, 2) widened
/// by `radius`.
bool RayCapsule(const btVector3& origin, const btVector3& direction, float maxDistance, int axis,
                float halfHeight, float radius, RayEntry& out);

/// A plane of unit `normal` through `normal * constant`, met from either side. A ray that starts
/// on it meets it at once only when heading below it.
bool RayPlane(const btVector3& origin, const btVector3& direction, float maxDistance, const btVector3& normal,
              float constant, RayEntry& out);

/// The exact test for a Bullet shape, in world space: boxes, spheres, capsules and planes.
/// Returns false with `handled` set false for other shapes (meshes), so the caller can fall back.
bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
               const btVector3& direction, float maxDistance, bool& handled, RayEntry& out);

}  // namespace engine::detail
