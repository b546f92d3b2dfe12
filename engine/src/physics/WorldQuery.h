#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine::detail {

/// Rays, sphere casts and sphere overlaps against a Bullet world, filtered by layer and trigger flag.
class WorldQuery {
 public:
  WorldQuery(btCollisionWorld& world, btDbvtBroadphase& broadphase);
  WorldQuery(const WorldQuery&) = delete;
  WorldQuery& operator=(const WorldQuery&) = delete;

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, RaycastHit* hit);
  /// Fills `results` (cleared first) in creation order, each collider once.
  int OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                    std::vector<Collider*>& results);
  /// The nearest collider a sphere meets moving from `origin`; those it overlaps at the start
  /// are passed through.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers, RaycastHit* hit);

 private:
  btCollisionWorld* m_world;
  btDbvtBroadphase* m_broadphase;
  /// Nodes of the broadphase trees still to visit along a ray; kept to allocate nothing.
  std::vector<const btDbvtNode*> m_stack;
  btSphereShape m_sphere;
  btCollisionObject m_probe;  // never added to the world
  btCollisionObject m_child;  // a compound's child standing alone for a pair test; never added
  std::vector<const btCollisionObject*> m_compounds;
  std::vector<Collider*> m_startOverlaps;
};

}  // namespace engine::detail
