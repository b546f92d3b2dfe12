#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// A rectangle in its object's local x-y plane that catches pointer presses for the
/// PointerHandler2D components of the object. Not part of the physics world. A press that the
/// UI takes never reaches a collider; among colliders the one nearest the camera wins.
class BoxCollider2D final : public Behaviour {
 public:
  Vector2 size{1.0f, 1.0f};
  Vector2 offset;

  /// `worldPoint`, taken into the object's local space and projected onto its x-y plane, lies
  /// inside the box.
  bool OverlapPoint(Vector3 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
