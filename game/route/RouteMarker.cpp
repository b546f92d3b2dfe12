/*
 * Dresses a route point with a ground ring, a tall column and a beacon, and keeps the three in
 * step. The ring renderer sits on the point itself and acts as the switch: each frame the marker
 * copies its enabled state to the other two and pulses the column's alpha. All points share one
 * ring mesh and differ only in colour.
 */
#include "game/route/RouteMarker.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace Vesk {

namespace {

// Radii in metres: the ring is 8 m across and its band 0.7 m wide.
constexpr float kRingInner = 3.3f;
constexpr float kRingOuter = 4.0f;

}  // namespace

engine::Color RouteStopColor(RouteStop kind) {
  return kind == RouteStop::PickUp ? engine::Color(0.25f, 0.95f, 0.45f, 1.0f) : engine::Color(1.0f, 0.55f, 0.12f, 1.0f);
}

std::shared_ptr<const engine::Mesh> RouteRingMesh() {
  // Built on the first call and kept until the program ends, so every later point reuses it.
  static const std::shared_ptr<const engine::Mesh> ring = [] {
    constexpr int kSegments = 40;
    constexpr float kHeight = 0.08f;
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> indices;
    // Each segment spans 9 degrees and adds its own four vertices, 160 in all. Segment 1 has base
    // 4 and so uses indices 4, 5, 6 and 6, 5, 7.
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = engine::Mathf::kPi * 2.0f * static_cast<float>(i) / kSegments;
      const float a1 = engine::Mathf::kPi * 2.0f * static_cast<float>(i + 1) / kSegments;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      // The index pattern below depends on this nesting: angle outside, radius inside.
      for (float a : {a0, a1})
        for (float r : {kRingInner, kRingOuter}) vertices.emplace_back(r * std::sin(a), kHeight, r * std::cos(a));
      // inner0, outer0, inner1, outer1; wound so the face looks up.
      for (std::uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(base + k);
    }
    auto mesh = engine::Mesh::Create(std::move(vertices), std::move(indices));
    mesh->name = "RouteRing";
    return std::shared_ptr<const engine::Mesh>(std::move(mesh));
  }();
  return ring;
}

void RouteMarker::Update() {
  m_time += engine::Time::DeltaTime();
  const engine::MeshRenderer* own = ring.get();
  // A missing ring counts as switched off, which hides the column and beacon as well.
  const bool shown = own != nullptr && own->enabled();
  const float breath = 0.5f + 0.5f * std::sin(m_time * 3.0f);
  if (engine::MeshRenderer* c = column.get()) {
    if (c->enabled() != shown) c->SetEnabled(shown);
    // Alpha runs from 0.4 to 0.6 about every 2.1 s. It starts at 0.5, the value the column is
    // created with.
    c->color.a = 0.4f + 0.2f * breath;
  }
  if (engine::MeshRenderer* b = beacon.get(); b != nullptr && b->enabled() != shown) b->SetEnabled(shown);
}

RouteMarker& DressRoutePoint(engine::GameObject& point, RouteStop kind) {
  const engine::Color c = RouteStopColor(kind);
  auto& ring = point.AddComponent<engine::MeshRenderer>(RouteRingMesh(), c);

  auto& columnGo = engine::GameObject::Create("MarkerColumn", &point.transform());
  columnGo.transform().SetLocalPosition({0.0f, kRouteMarkerHeight * 0.5f, 0.0f});
  // Centre and vertical scale are both 45, so a cylinder mesh two units tall reaches from the
  // ground to 90 m, where the beacon sits.
  columnGo.transform().SetLocalScale({2.2f, kRouteMarkerHeight * 0.5f, 2.2f});
  auto& column =
      columnGo.AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(), engine::Color(c.r, c.g, c.b, 0.5f));

  auto& beaconGo = engine::GameObject::Create("MarkerBeacon", &point.transform());
  beaconGo.transform().SetLocalPosition({0.0f, kRouteMarkerHeight, 0.0f});
  beaconGo.transform().SetLocalScale({4.0f, 4.0f, 4.0f});
  auto& beacon = beaconGo.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(), c);

  auto& marker = point.AddComponent<RouteMarker>();
  marker.ring = &ring;
  marker.column = &column;
  marker.beacon = &beacon;
  return marker;
}

}  // namespace Vesk
