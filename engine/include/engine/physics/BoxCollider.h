#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An oriented box: `size` is the full extent along each local axis, scaled by the transform.
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  Vector3 center() const { return m_center; }
  Vector3 size() const { return m_size; }
  void SetCenter(Vector3 center);
  /// Negative extents are taken as their absolute value, with one warning.
  void SetSize(Vector3 size);

 protected:
  void Describe(detail::ShapeDesc& out) const override;

 private:
  Vector3 m_center;
  Vector3 m_size = Vector3::One();
};

}  // namespace engine
