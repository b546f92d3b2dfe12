#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; its radius is scaled by the largest axis of the transform's scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;

  Vector3 center() const { return m_center; }
  float radius() const { return m_radius; }
  void SetCenter(Vector3 center);
  /// A negative or non-finite radius logs a warning and becomes 0.
  void SetRadius(float radius);

 protected:
  void Describe(detail::ShapeDesc& out) const override;

 private:
  Vector3 m_center;
  float m_radius = 0.5f;
};

}  // namespace engine
