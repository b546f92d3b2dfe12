#include "game/route/RouteMarker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Vesk {

engine::Color RouteStopColor(RouteStop kind) {
  return kind == RouteStop::PickUp ? engine::Color(0.25f, 0.95f, 0.45f, 1.0f) : engine::Color(1.0f, 0.55f, 0.12f, 1.0f);
}

void RouteMarker::Update() {
  m_time += engine::Time::DeltaTime();
  const float breath = 0.5f + 0.5f * std::sin(m_time * 3.0f);
  if (engine::MeshRenderer* c = column.get()) c->color.a = 0.4f + 0.2f * breath;
  if (engine::MeshRenderer* r = ring.get()) {
    r->color.a = 0.55f + 0.35f * breath;
    const float radius = 3.0f + 0.4f * breath;
    r->transform().SetLocalScale({radius, 0.02f, radius});
  }
}

engine::GameObject& BuildRouteMarker(engine::Transform& parent, RouteStop kind) {
  const engine::Color c = RouteStopColor(kind);
  auto& marker = engine::GameObject::Create("Marker", &parent);
  marker.SetActive(false);

  auto& columnGo = engine::GameObject::Create("Column", &marker.transform());
  columnGo.transform().SetLocalPosition({0.0f, kRouteMarkerHeight * 0.5f, 0.0f});
  columnGo.transform().SetLocalScale({2.2f, kRouteMarkerHeight * 0.5f, 2.2f});
  auto& column = columnGo.AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(), engine::Color(c.r, c.g, c.b, 0.5f));

  auto& ringGo = engine::GameObject::Create("Ring", &marker.transform());
  ringGo.transform().SetLocalPosition({0.0f, 0.03f, 0.0f});
  ringGo.transform().SetLocalScale({3.0f, 0.02f, 3.0f});
  auto& ring = ringGo.AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(), engine::Color(c.r, c.g, c.b, 0.8f));

  auto& beaconGo = engine::GameObject::Create("Beacon", &marker.transform());
  beaconGo.transform().SetLocalPosition({0.0f, kRouteMarkerHeight, 0.0f});
  beaconGo.transform().SetLocalScale({4.0f, 4.0f, 4.0f});
  beaconGo.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(), c);

  auto& pulse = marker.AddComponent<RouteMarker>();
  pulse.column = &column;
  pulse.ring = &ring;
  pulse.baseColor = c;
  marker.SetActive(true);
  return marker;
}

}  // namespace Vesk
