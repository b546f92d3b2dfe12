#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

/// The closest hit of a ray.
struct RaycastHit {
  Vector3 point;
  /// Unit normal of the surface that was hit, facing the ray's origin side.
  Vector3 normal;
  /// Metres from the ray's origin.
  float distance = 0.0f;
  Ref<Collider> collider;
  /// Absent when the collider is static.
  Ref<Rigidbody> rigidbody;
};

}  // namespace engine
