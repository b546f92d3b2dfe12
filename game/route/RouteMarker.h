#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Vesk {

/// What a route point is for, which sets its colour.
enum class RouteStop : std::uint8_t { PickUp, DropOff };

/// A glowing column over a route point, tall enough to be seen over the buildings from a few
/// hundred metres, with a ring on the pavement; it breathes so it reads as alive.
class RouteMarker final : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> column;
  engine::Ref<engine::MeshRenderer> ring;
  engine::Color baseColor;

  void Update() override;

 private:
  float m_time = 0.0f;
};

inline constexpr float kRouteMarkerHeight = 90.0f;

engine::Color RouteStopColor(RouteStop kind);

/// The marker's object ("Marker") under `parent`, standing at the parent's origin.
engine::GameObject& BuildRouteMarker(engine::Transform& parent, RouteStop kind);

}  // namespace Vesk
