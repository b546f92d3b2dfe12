#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class ContactTracker;

/// Bullet's dispatcher, with triggers taken out of the contact pipeline: a trigger pair of
/// convex shapes is tested for overlap alone (no manifold, no cached point that could go
/// stale) and reported to the tracker during the step. Pairs with a plane or mesh still go
/// through Bullet's manifolds.
class PhysicsDispatcher final : public btCollisionDispatcher {
 public:
  PhysicsDispatcher(btCollisionConfiguration* configuration, ContactTracker& tracker);

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  void TestTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1);

  ContactTracker* m_tracker;
};

}  // namespace engine::detail
