/*
 * Tests points against a box in the object's local space and keeps the collider registered with
 * the UI system while enabled.
 */
#include "engine/ui/BoxCollider2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool BoxCollider2D::OverlapPoint(Vector3 worldPoint) const {
  const Vector3 local = transform().InverseTransformPoint(worldPoint);
  // Local z is ignored, and a negative size counts as its absolute value.
  return std::fabs(local.x - offset.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(local.y - offset.y) <= std::fabs(size.y) * 0.5f;
}

void BoxCollider2D::OnEnable() { UiSystem::Get().Register(*this); }

void BoxCollider2D::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
}

}  // namespace engine
