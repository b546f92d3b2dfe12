/*
 * Stores a capsule's center, radius, height and axis, and asks for a rebuild after each accepted
 * change. Bad input is logged, then either ignored or replaced, depending on the setter.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "physics/Finite.h"

namespace engine {

namespace {

// Replaces a bad value instead of keeping the old one: a radius of -1 or NaN becomes 0, and the
// setter still triggers a rebuild.
float Sanitised(float value, const std::string& owner, const char* what) {
  if (std::isfinite(value) && value >= 0.0f) return value;
  Log::Warning(owner + ": " + what + " must be finite and not negative; using 0");
  return 0.0f;
}

}  // namespace

void CapsuleCollider::SetCenter(Vector3 center) {
  if (!detail::IsFinite(center)) {
    Log::Warning(OwnerName() + ": non-finite center ignored");
    return;
  }
  m_center = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  m_radius = Sanitised(radius, OwnerName(), "radius");
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_height = Sanitised(height, OwnerName(), "height");
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // Unlike a bad radius, an unknown axis leaves the shape untouched and skips the rebuild.
  if (direction < kX || direction > kZ) {
    Log::Warning(OwnerName() + ": direction " + std::to_string(direction) + " is not 0, 1 or 2; kept " +
                 std::to_string(m_direction));
    return;
  }
  m_direction = direction;
  ShapeChanged();
}

void CapsuleCollider::Describe(detail::ShapeDesc& out) const {
  out.kind = detail::ShapeKind::Capsule;
  out.center = m_center;
  out.radius = m_radius;
  out.height = m_height;
  out.direction = m_direction;
}

}  // namespace engine
