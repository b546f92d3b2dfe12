#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;

namespace detail {

class PhysicsWorldImpl;
class ContactTracker;
struct ColliderProxy;

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh, Plane };

/// What a collider asks the physics world to build, in the collider's local space.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;
  Vector3 size = Vector3::One();
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  const std::vector<Vector3>* vertices = nullptr;
  const std::vector<int>* indices = nullptr;
};

}  // namespace detail

/// Base of the collision shapes. An enabled collider on an active object takes part in the
/// simulation; it moves with the rigid body on its object or nearest ancestor, and is static
/// without one. Disabling it drops its contacts without Exit calls.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return m_isTrigger; }
  /// Re-registers the collider: its contacts start afresh.
  void SetIsTrigger(bool value);

  /// The rigid body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// False for shapes that are always static (meshes and planes): they never join a body.
  virtual bool CanMove() const { return true; }
  /// Increases with each collider made: the order in which queries list colliders.
  std::uint64_t creationOrder() const { return m_creationOrder; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  /// Copies the settings for `Instantiate`; the copy registers on its own when enabled.
  Collider(const Collider& other);

  virtual void Describe(detail::ShapeDesc& out) const = 0;
  /// Derived setters call this so a registered collider rebuilds its shape.
  void ShapeChanged();
  /// "BoxCollider on 'Crate'", for log lines.
  std::string OwnerName() const;

 private:
  friend class detail::PhysicsWorldImpl;
  friend class detail::ContactTracker;

  detail::ColliderProxy* m_proxy = nullptr;
  std::uint64_t m_creationOrder = 0;
  bool m_isTrigger = false;
};

}  // namespace engine
