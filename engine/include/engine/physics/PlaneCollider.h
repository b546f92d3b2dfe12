#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An endless static ground plane through the object's position, facing the object's up axis.
/// Scale does not apply; the plane never joins a rigid body.
class PlaneCollider : public Collider {
 public:
  PlaneCollider() = default;
  PlaneCollider(const PlaneCollider&) = default;

  bool CanMove() const override { return false; }

 protected:
  void Describe(detail::ShapeDesc& out) const override;
};

}  // namespace engine
