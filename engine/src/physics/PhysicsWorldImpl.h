#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "physics/BulletDebugDrawer.h"
#include "physics/ContactTracker.h"
#include "physics/PhysicsDispatcher.h"
#include "physics/Proxies.h"
#include "physics/SparseDynamicsWorld.h"
#include "physics/TransformWatch.h"
#include "physics/WorldQuery.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

/// The Bullet side of the physics world: registrations, transform sync, the step and queries.
class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  /// The collider's shape settings changed: rebuild its shape, keeping its contacts.
  void RebuildCollider(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  /// Mass, centre of mass, gravity, constraints or kinematic flag changed.
  void UpdateBody(Rigidbody& rigidbody);
  /// The body a collider would join now: its object's or its nearest ancestor's, if simulated.
  static BodyProxy* FindBody(const Collider& collider);

  void Step(float dt);
  void SyncTransforms();

  WorldQuery& queries() { return m_queries; }
  void DrawColliders();

  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);
  int colliderCount() const { return static_cast<int>(m_colliders.size()); }
  int bodyCount() const { return static_cast<int>(m_bodies.size()); }
  int contactPairCount() const { return m_contacts.pairCount(); }
  std::uint64_t stepCount() const { return m_steps; }
  btDiscreteDynamicsWorld& world() { return m_world; }

 private:
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };

  void RemoveObject(ColliderProxy& p);
  void CreateObject(ColliderProxy& p, const btTransform& pose);
  void PlaceStatic(ColliderProxy& p);
  void UpdateStatic(ColliderProxy& p);
  void JoinBody(ColliderProxy& p, BodyProxy& body);
  void LeaveBody(ColliderProxy& p);
  /// Rebuilds the compound, centre of mass and mass properties of a body from its colliders.
  void RebuildBody(BodyProxy& body);
  void PushBodyPose(BodyProxy& body);
  void SetBodyShape(BodyProxy& body, btCollisionShape* shape);
  void AddToWorld(BodyProxy& body);
  /// Rebuilds the shape when the world scale or the settings changed; returns whether it did.
  bool RefreshShape(ColliderProxy& p);
  /// Pose of the collider in world space, its center included.
  btTransform ColliderPose(const ColliderProxy& p) const;
  void ApplyPending(BodyProxy& body, float dt);
  void ApplyDrag(float dt);
  void WriteBack();
  void ApplyConstraints(BodyProxy& body);
  void ApplyGravitySetting(BodyProxy& body);
  static bool StaysRegistered(const Collider& collider);
  static btDefaultCollisionConstructionInfo PoolSizes();
  TransformWatch& Watch(Transform& transform);
  void Unwatch(TransformWatch& watch);
  void ForgetAll();

  ContactTracker m_contacts;  // before the dispatcher, which reports trigger overlaps to it
  btDefaultCollisionConfiguration m_configuration{PoolSizes()};
  PhysicsDispatcher m_dispatcher;
  btDbvtBroadphase m_broadphase;
  btSequentialImpulseConstraintSolver m_solver;
  SparseDynamicsWorld m_world;
  PairFilter m_filter;
  BulletDebugDrawer m_drawer;
  WorldQuery m_queries;

  std::vector<std::unique_ptr<ColliderProxy>> m_colliders;
  std::vector<std::unique_ptr<BodyProxy>> m_bodies;
  std::vector<std::unique_ptr<TransformWatch>> m_watches;
  /// Watches of transforms moved by code since the last sync (and by the last write-back).
  std::vector<TransformWatch*> m_movedWatches;
  std::vector<BodyProxy*> m_movedBodies;
  std::vector<ColliderProxy*> m_moved;
  std::vector<Collider*> m_reattach;
  std::vector<BodyProxy*> m_dirtyBodies;
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_steps = 0;
};

}  // namespace engine::detail
