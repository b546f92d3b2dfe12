/*
 * Decides for each broadphase pair whether it gets a plain overlap test or Bullet's usual contact
 * handling. Bullet calls NearCallback during the step; a pair with a trigger and only convex parts
 * goes to TestTriggerPair, which compares the parts one by one and reports hits to the tracker.
 * The tracker must outlive the dispatcher, which keeps only a pointer to it.
 */
#include "physics/PhysicsDispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "physics/ContactTracker.h"
#include "physics/Proxies.h"

namespace engine::detail {

namespace {

bool IsTrigger(const btCollisionObject& object) {
  // The user index tells what the user pointer points to, so it is checked before the cast; a
  // body's object holds a BodyProxy instead.
  return object.getUserIndex() == kColliderObject &&
         static_cast<const ColliderProxy*>(object.getUserPointer())->trigger;
}

/// Convex shapes only, or compounds of them: planes and meshes keep the manifold path.
bool OverlapTestable(const btCollisionShape& shape) {
  if (shape.isConvex()) return true;
  if (!shape.isCompound()) return false;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  // An empty compound passes as well: it is the shape of a body without solid colliders, and
  // ForEachPart then visits nothing.
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    if (!compound.getChildShape(i)->isConvex()) return false;
  return true;
}

bool Overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  // The guess is the search's starting direction. Coinciding origins give a zero vector, which has
  // no direction, so the x axis stands in.
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  btGjkEpaSolver2::sResults result;
  // The distance is between the shapes' cores; their margins are the rounded rest of them.
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, result))
    return result.distance < a.getMargin() + b.getMargin();
  // No distance was found. Only penetrating cores count as overlap; a failed search counts as
  // none. In the case above, margins of 0.04 each make cores 0.05 apart overlap and cores 0.09
  // apart miss.
  return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

/// Calls `visit(proxy, shape, worldTransform)` for the object's shape or each compound child.
template <class F>
void ForEachPart(const btCollisionObject& object, F&& visit) {
  // The casts to btConvexShape below rely on OverlapTestable having accepted the object's shape.
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape->isCompound()) {
    visit(static_cast<const ColliderProxy*>(shape->getUserPointer()),
          static_cast<const btConvexShape&>(*shape), object.getWorldTransform());
    return;
  }
  const auto& compound = static_cast<const btCompoundShape&>(*shape);
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    visit(static_cast<const ColliderProxy*>(compound.getChildShape(i)->getUserPointer()),
          static_cast<const btConvexShape&>(*compound.getChildShape(i)),
          object.getWorldTransform() * compound.getChildTransform(i));
}

}  // namespace

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration, ContactTracker& tracker)
    : btCollisionDispatcher(configuration), m_tracker(&tracker) {
  // Bullet takes a plain function pointer, so the callback is static and reaches the tracker by
  // casting the dispatcher back to this class.
  setNearCallback(&NearCallback);
}

void PhysicsDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
  const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if ((IsTrigger(o0) || IsTrigger(o1)) && OverlapTestable(*o0.getCollisionShape()) &&
      OverlapTestable(*o1.getCollisionShape())) {
    // A pair that Bullet rules out still returns below, so it doesn't fall through to the manifold
    // path.
    if (dispatcher.needsCollision(&o0, &o1))
      static_cast<PhysicsDispatcher&>(dispatcher).TestTriggerPair(o0, o1);
    return;
  }
  defaultNearCallback(pair, dispatcher, info);
}

void PhysicsDispatcher::TestTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1) {
  ForEachPart(o0, [&](const ColliderProxy* p0, const btConvexShape& s0, const btTransform& t0) {
    if (!p0) return;
    ForEachPart(o1, [&](const ColliderProxy* p1, const btConvexShape& s1, const btTransform& t1) {
      if (p1 && p0 != p1 && Overlap(s0, t0, s1, t1)) m_tracker->AddOverlap(*p0, *p1);
    });
  });
}

}  // namespace engine::detail
