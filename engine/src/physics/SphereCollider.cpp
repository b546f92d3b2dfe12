/*
 * Holds a sphere collider's center and radius, checks new values before storing them, and reports
 * each stored change through ShapeChanged; Describe copies both out unscaled.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "physics/Finite.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 center) {
  if (!detail::IsFinite(center)) {
    Log::Warning(OwnerName() + ": non-finite center ignored");
    return;
  }
  m_center = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // NaN needs the finite test, as it would pass the comparison with 0.
  if (!std::isfinite(radius) || radius < 0.0f) {
    Log::Warning(OwnerName() + ": radius must be finite and not negative; using 0");
    radius = 0.0f;
  }
  m_radius = radius;
  ShapeChanged();
}

void SphereCollider::Describe(detail::ShapeDesc& out) const {
  out.kind = detail::ShapeKind::Sphere;
  out.center = m_center;
  out.radius = m_radius;
}

}  // namespace engine
