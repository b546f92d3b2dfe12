#include "gameplay/GroundProbe.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Vesk {

namespace {

// Past the body's own colliders a ray may need a few restarts.
constexpr int kMaxRestarts = 4;
constexpr float kStepPast = 0.01f;

bool PartOf(const engine::Collider& collider, const engine::Transform& root) {
  for (const engine::Transform* t = &collider.transform(); t; t = t->parent())
    if (t == &root) return true;
  return false;
}

}  // namespace

std::optional<engine::RaycastHit> GroundBelow(const engine::Transform& body, engine::Vector3 from, float maxDistance,
                                              int layerMask) {
  const float top = from.y;
  for (int i = 0; i <= kMaxRestarts; ++i) {
    const float left = maxDistance - (top - from.y);
    if (left <= 0.0f) return std::nullopt;
    auto hit = engine::Physics::Raycast(from, engine::Vector3::Down(), left, layerMask);
    if (!hit || !hit->collider || !PartOf(*hit->collider, body)) {
      if (hit) hit->distance = top - hit->point.y;  // from where the caller's ray started
      return hit;
    }
    from = hit->point + engine::Vector3::Down() * kStepPast;
  }
  return std::nullopt;
}

int GroundLayers() {
  // Modulo as the platform's shift takes it: an unknown layer (-1) clears bit 31.
  const int bit = ((engine::LayerMask::NameToLayer("Characters") % 32) + 32) % 32;
  return static_cast<int>(~(1u << bit));
}

}  // namespace Vesk
