/*
 * Validates and stores a box's center and size, then calls ShapeChanged so that a registered
 * collider is rebuilt; Describe copies the stored values out.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "physics/Finite.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 center) {
  if (!detail::IsFinite(center)) {
    Log::Warning(OwnerName() + ": non-finite center ignored");
    return;
  }
  m_center = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  // Must precede the sign test, because NaN is not less than zero and would pass it.
  if (!detail::IsFinite(size)) {
    Log::Warning(OwnerName() + ": non-finite size ignored");
    return;
  }
  if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
    Log::Warning(OwnerName() + ": negative size taken as its absolute value");
    size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  }
  m_size = size;
  ShapeChanged();
}

void BoxCollider::Describe(detail::ShapeDesc& out) const {
  out.kind = detail::ShapeKind::Box;
  out.center = m_center;
  out.size = m_size;
}

}  // namespace engine
