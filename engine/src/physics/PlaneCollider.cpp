/*
 * Tells the shape builder that this collider is a plane.
 */
#include "engine/physics/PlaneCollider.h"

namespace engine {

void PlaneCollider::Describe(detail::ShapeDesc& out) const { out.kind = detail::ShapeKind::Plane; }

}  // namespace engine
