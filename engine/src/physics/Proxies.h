#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;
struct TransformWatch;

/// What the user index of a Bullet collision object says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

/// One registration of a collider with the world; a new one (with a new serial) each time the
/// collider is enabled, so contacts keyed by serial start afresh.
struct ColliderProxy {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  TransformWatch* watch = nullptr;
  std::uint64_t serial = 0;
  std::size_t index = 0;  // in the world's collider list
  bool trigger = false;

  /// Null for a static collider.
  BodyProxy* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  /// Own collision object: static colliders, and triggers riding on a body. Solid colliders of
  /// a body are children of the body's compound instead.
  std::unique_ptr<btCollisionObject> object;
  /// Pose relative to the body's object frame (world units, no scale), center included.
  btTransform local = btTransform::getIdentity();
  /// World scale the shape was built for, and the shape's size for mass properties.
  Vector3 scale;
  /// The collider's center in the object's rotated frame, scaled (world units).
  Vector3 center;
  float volume = 0.0f;
  /// Settings changed since the shape was built (or it was never built).
  bool shapeDirty = true;
};

struct BodyProxy {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  TransformWatch* watch = nullptr;
  std::size_t index = 0;  // in the world's body list
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> solids;  // in compound child order
  std::vector<ColliderProxy*> triggers;
  /// Centre of mass from the object origin, in the object's rotated frame (world units).
  btVector3 com{0, 0, 0};
  btVector3 preStepVelocity{0, 0, 0};
  bool kinematic = false;
  bool inWorld = false;
  bool removing = false;
};

}  // namespace engine::detail
