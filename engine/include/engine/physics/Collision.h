#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vector3 point;
  /// Points from the other collider towards this one.
  Vector3 normal;
  /// Negative while the shapes overlap, in metres.
  float separation = 0.0f;
};

/// One solid contact as seen by one side. Exit records carry no contact points.
struct Collision {
  static constexpr int kMaxContacts = 8;

  /// The other collider, its rigid body (absent for a static collider) and its game object.
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> gameObject;
  /// This side's collider (the child collider when the body is a compound).
  Ref<Collider> thisCollider;
  /// The other's velocity minus this side's, as they were before the step.
  Vector3 relativeVelocity;
  /// Total impulse of the step's contact points on this side, newton seconds.
  Vector3 impulse;
  int contactCount = 0;
  std::array<ContactPoint, kMaxContacts> contacts{};

  const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
