/*
 * Finds the ground under the parent each LateUpdate and derives the shadow's look and pose from
 * that one hit. Height drives paleness, softness and growth, while the parent's tilt drives the
 * footprint. Without a hit only the renderer is switched off, so the shadow can return on a later
 * frame.
 */
#include "game/vehicles/GroundShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GroundProbe.h"

namespace Vesk {

namespace {

// The plane mesh is 10 m a side.
constexpr float kPlaneSide = 10.0f;
// A bike on its side or nose still throws some shadow.
constexpr float kNarrowest = 0.35f;

float HorizontalLength(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

void GroundShadow::LateUpdate() {
  engine::Transform* parent = transform().parent();
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!parent || !renderer) return;

  // The ray starts rayStart above the origin, so the same length is added to keep the reach at
  // maxDistance below the origin.
  const auto hit =
      GroundBelow(*parent, parent->position() + engine::Vector3::Up() * rayStart, maxDistance + rayStart);
  renderer->SetEnabled(hit.has_value());
  if (!hit) return;

  const float height = std::max(parent->position().y - hit->point.y, 0.0f);
  // With the default 60 m reach, a height of 15 m gives 0.75 and so three quarters of the opacity.
  const float near = std::clamp(1.0f - height / maxDistance, 0.0f, 1.0f);
  renderer->color.a = std::clamp(opacity, 0.0f, 0.95f) * near;
  // Reaches its upper limit of 1 at a height of 10 m.
  renderer->variant = std::clamp(0.5f + height * 0.05f, 0.5f, 1.0f);

  const engine::Vector3 f = parent->forward();
  const float grow = 1.0f + height * 0.03f;
  // The horizontal part of the right axis shortens with roll: at 60 degrees it is 0.5, so 1.7 m
  // becomes 0.85 m before growth. The floor takes over below 0.35.
  const float across = width * std::max(HorizontalLength(parent->right()), kNarrowest) * grow;
  const float along = length * std::max(HorizontalLength(f), kNarrowest) * grow;
  const float heading = std::atan2(f.x, f.z) * engine::Mathf::kRad2Deg;
  transform().SetPositionAndRotation(hit->point + hit->normal * lift,
                                     engine::Quaternion::FromToRotation(engine::Vector3::Up(), hit->normal) *
                                         engine::Quaternion::Euler(0.0f, heading, 0.0f));
  // The scale is relative to the mesh size, so a 1.7 m width becomes 0.17.
  transform().SetLocalScale({across / kPlaneSide, 1.0f, along / kPlaneSide});
}

}  // namespace Vesk
