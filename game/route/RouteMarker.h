#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class GameObject;
}

namespace Vesk {

/// What a route point is for, which sets its colour.
enum class RouteStop : std::uint8_t { PickUp, DropOff };

/// The look of a route point: a ring on the pavement drawn by the point's own renderer, and a
/// glowing column with a beacon above it, tall enough to be seen over the buildings from a few
/// hundred metres. The column follows the ring: when the stop switches the point's renderer off
/// on arrival, the column goes too. Both breathe so the point reads as alive.
class RouteMarker final : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> ring;
  engine::Ref<engine::MeshRenderer> column;
  engine::Ref<engine::MeshRenderer> beacon;

  void Update() override;

 private:
  float m_time = 0.0f;
};

inline constexpr float kRouteMarkerHeight = 90.0f;

engine::Color RouteStopColor(RouteStop kind);

/// The flat ring a route point draws on the ground, 4 m across the outside.
std::shared_ptr<const engine::Mesh> RouteRingMesh();

/// Gives `point` its ring renderer, the column and beacon under it, and the marker that ties them.
RouteMarker& DressRoutePoint(engine::GameObject& point, RouteStop kind);

}  // namespace Vesk
