#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine::detail {

/// Rays and sphere overlaps against a Bullet world, filtered by layer and trigger flag.
class WorldQuery {
 public:
  explicit WorldQuery(btCollisionWorld& world);
  WorldQuery(const WorldQuery&) = delete;
  WorldQuery& operator=(const WorldQuery&) = delete;

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, RaycastHit* hit);
  /// Fills `results` (cleared first) in creation order, each collider once.
  int OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                    std::vector<Collider*>& results);

 private:
  btCollisionWorld* m_world;
  btSphereShape m_sphere;
  btCollisionObject m_probe;  // never added to the world
};

}  // namespace engine::detail
