/*
 * Each LateUpdate casts a ray down from the parent and lays this object on whatever it hits, or
 * switches the renderer off when nothing is hit.
 */
#include "game/vehicles/BlobShadow.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace Vesk {

void BlobShadow::LateUpdate() {
  engine::Transform* parent = transform().parent();
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!parent || !renderer) return;
  engine::Vector3 from = parent->position() + engine::Vector3::Up() * rayStart;
  auto hit = engine::Physics::Raycast(from, engine::Vector3::Down(), maxDistance);
  // Only the renderer goes off; the component keeps updating and can show the shadow again.
  renderer->SetEnabled(hit.has_value());
  if (!hit) return;
  engine::Vector3 f = parent->forward();
  // Measured from +Z towards +X: facing +X gives atan2(1, 0), 90 degrees.
  float heading = std::atan2(f.x, f.z) * engine::Mathf::kRad2Deg;
  transform().SetPositionAndRotation(hit->point + hit->normal * lift,
                                     engine::Quaternion::FromToRotation(engine::Vector3::Up(), hit->normal) *
                                         engine::Quaternion::Euler(0.0f, heading, 0.0f));
}

}  // namespace Vesk
