#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

/// Bullet's discrete world with the passes it makes over every object each step (box updates,
/// kinematic state, island tags) limited to the objects that can move. A city holds thousands of
/// static boxes and a handful of bodies: those passes cost more than the rest of the step.
/// Static objects keep the box, island tag and hit fraction they had when added, which is what
/// the full passes would give them. An object's static flag must be set before it is added, and
/// a static object must be added asleep (as the wrapper does), or it is handled as a mover.
class SparseDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  SparseDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* configuration);
  ~SparseDynamicsWorld() override;
  SparseDynamicsWorld(const SparseDynamicsWorld&) = delete;
  SparseDynamicsWorld& operator=(const SparseDynamicsWorld&) = delete;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

  /// Objects the step's passes visit.
  int moverCount() const { return static_cast<int>(m_movers.size()); }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  class Islands;

  void Track(btCollisionObject* object);
  void Untrack(btCollisionObject* object);
  /// The movers in the world's own order, which the full passes visit them in: removals
  /// elsewhere in the world reorder it.
  void SortMovers();

  std::vector<btCollisionObject*> m_movers;
};

}  // namespace engine::detail
