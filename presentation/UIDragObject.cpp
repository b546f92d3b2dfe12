/*
 * Moves an object with the pointer in two steps: OnDrag writes its world position, and Update
 * limits its local position whether or not a drag is going on.
 */
#include "presentation/UIDragObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/BoxCollider2D.h"

namespace Vesk {

void UIDragObject::OnDrag(const engine::PointerEventData& event) {
  const auto* collider = GetComponent<engine::BoxCollider2D>();
  if (!collider || !collider->enabled()) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 world = camera->ScreenToWorldPoint({event.position.x, event.position.y, 0.0f});
  // The screen point is converted at depth 0, so the object's own world z is kept instead of the
  // converted one.
  const float z = transform().position().z;
  if (UseOffset) {
    transform().SetPosition({world.x + offset.x, world.y + offset.y, z});
  } else {
    transform().SetPosition({world.x, world.y, z});
  }
}

void UIDragObject::Update() {
  if (!isClamped) return;
  engine::Vector3 local = transform().localPosition();
  switch (clampType) {
    // std::clamp requires the minimum not to exceed the maximum. With limits -2 and 2, a local x
    // of 3.5 becomes 2.
    case ClampType::X: local.x = std::clamp(local.x, Min_X, Max_X); break;
    case ClampType::Y: local.y = std::clamp(local.y, Min_Y, Max_Y); break;
    case ClampType::XY:
      local.x = std::clamp(local.x, Min_X, Max_X);
      local.y = std::clamp(local.y, Min_Y, Max_Y);
      break;
  }
  transform().SetLocalPosition({local.x, local.y, 0.0f});
}

}  // namespace Vesk
