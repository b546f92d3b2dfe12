#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis. `height` is the full length, caps included; below
/// 2 x radius the capsule is a sphere.
class CapsuleCollider : public Collider {
 public:
  enum Direction { kX = 0, kY = 1, kZ = 2 };

  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;

  Vector3 center() const { return m_center; }
  float radius() const { return m_radius; }
  float height() const { return m_height; }
  int direction() const { return m_direction; }
  void SetCenter(Vector3 center);
  /// Negative or non-finite values log a warning and become 0.
  void SetRadius(float radius);
  void SetHeight(float height);
  /// 0 = x, 1 = y, 2 = z; other values log a warning and keep the current axis.
  void SetDirection(int direction);

 protected:
  void Describe(detail::ShapeDesc& out) const override;

 private:
  Vector3 m_center;
  float m_radius = 0.5f;
  float m_height = 2.0f;
  int m_direction = kY;
};

}  // namespace engine
