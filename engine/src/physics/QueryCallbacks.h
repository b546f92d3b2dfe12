#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "physics/Proxies.h"

namespace engine::detail {

/// The collider behind a collision object, or behind one child of a body's compound.
inline ColliderProxy* QueryProxy(const btCollisionObject& object, int childIndex) {
  if (object.getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(object.getUserPointer());
  if (object.getUserIndex() != kBodyObject) return nullptr;
  const btCollisionShape* shape = object.getCollisionShape();
  // A body with one collider at its centre uses that collider's shape directly.
  if (!shape->isCompound()) return static_cast<ColliderProxy*>(shape->getUserPointer());
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
}

inline bool PassesFilter(const ColliderProxy& p, int layerMask, QueryTriggerInteraction triggers) {
  if (p.trigger && triggers == QueryTriggerInteraction::Ignore) return false;
  return (static_cast<unsigned>(layerMask) & (1u << p.collider->gameObject().layer())) != 0;
}

/// Every collider touching a query shape, filtered like rays; duplicates are left to the caller.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject& self, int mask, QueryTriggerInteraction hitTriggers,
                  std::vector<Collider*>& into)
      : query(&self), layerMask(mask), triggers(hitTriggers), out(&into) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kBodyObject) {
      // Bullet's compound algorithm allocates its children's array on every query: the caller
      // tests a compound's children itself (see WorldQuery::OverlapSphere).
      if (compounds && object->getCollisionShape()->isCompound()) {
        compounds->push_back(object);
        return false;
      }
      return true;
    }
    const ColliderProxy* p = QueryProxy(*object, -1);
    return p && PassesFilter(*p, layerMask, triggers);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (point.getDistance() > 0.0f) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject& other = *(firstIsQuery ? w1 : w0)->getCollisionObject();
    ColliderProxy* p = QueryProxy(other, firstIsQuery ? index1 : index0);
    if (p && PassesFilter(*p, layerMask, triggers)) out->push_back(p->collider);
    return 0;
  }

  const btCollisionObject* query;
  int layerMask;
  QueryTriggerInteraction triggers;
  std::vector<Collider*>* out;
  /// When set, bodies of several colliders met on the way are put here instead of tested.
  std::vector<const btCollisionObject*>* compounds = nullptr;
};

/// Whether a query shape touches one other object at all.
struct TouchCallback final : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() <= 0.0f) touched = true;
    return 0;
  }
  bool touched = false;
};

}  // namespace engine::detail
