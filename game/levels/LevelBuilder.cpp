#include "game/levels/LevelBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/BikeOnCheckpoint.h"

namespace Vesk {

namespace {

constexpr const char* kReachedParameter = "TaxiBikeReached";
// The trigger is wider than the ring, so a bike that crosses the ring always counts.
constexpr float kTriggerSide = 9.0f;
constexpr float kTriggerHeight = 5.0f;
constexpr float kRingInner = 3.3f;
constexpr float kRingOuter = 4.0f;

const engine::Color kMarkerColor{1.0f, 0.78f, 0.1f, 1.0f};
const engine::Color kPassengerColors[] = {
    // Warm colours: the test ground's pedestrians are blue.
    {0.85f, 0.3f, 0.3f, 1.0f}, {0.95f, 0.55f, 0.15f, 1.0f}, {0.8f, 0.4f, 0.85f, 1.0f}, {0.95f, 0.5f, 0.65f, 1.0f}};

engine::GameObject& WaitingPassenger(engine::Transform& point, engine::Vector3 at, std::size_t i) {
  auto& go = engine::GameObject::Create("WaitingPassenger", &point);
  go.transform().SetPosition(at + engine::Vector3(0.0f, 0.9f, 0.0f));
  go.transform().SetLocalScale({0.5f, 0.45f, 0.5f});
  go.AddComponent<engine::MeshRenderer>(engine::Mesh::Capsule(), kPassengerColors[i % 4]);
  auto& animator = go.AddComponent<engine::Animator>();
  animator.AddParameter(kReachedParameter, engine::Animator::ParameterType::Bool);
  return go;
}

}  // namespace

std::shared_ptr<const engine::Mesh> RouteMarkerMesh() {
  static const std::shared_ptr<const engine::Mesh> ring = [] {
    constexpr int kSegments = 40;
    constexpr float kHeight = 0.08f;
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = engine::Mathf::kPi * 2.0f * static_cast<float>(i) / kSegments;
      const float a1 = engine::Mathf::kPi * 2.0f * static_cast<float>(i + 1) / kSegments;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (float a : {a0, a1})
        for (float r : {kRingInner, kRingOuter}) vertices.emplace_back(r * std::sin(a), kHeight, r * std::cos(a));
      // inner0, outer0, inner1, outer1; wound so the face looks up.
      for (std::uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(base + k);
    }
    auto mesh = engine::Mesh::Create(std::move(vertices), std::move(indices));
    mesh->name = "RouteMarker";
    return std::shared_ptr<const engine::Mesh>(std::move(mesh));
  }();
  return ring;
}

BuiltLevel BuildLevel(const LevelRecord& record, int number, const RouteSceneParts& parts) {
  BuiltLevel built;
  const std::string n = std::to_string(number);

  auto& root = engine::GameObject::Create("Level" + n);
  built.data.levelObject = &root;
  built.data.objective = record.objective;
  built.data.secsRequireToCompleteLevel = record.secsRequireToCompleteLevel;
  auto& start = engine::GameObject::Create("StartPoint", &root.transform());
  start.transform().SetPosition(record.startPoint);
  built.data.startPoint = &start.transform();
  for (std::size_t i = 0; i < record.checkPoints.size(); ++i) {
    const CheckPointRecord& c = record.checkPoints[i];
    auto& go = engine::GameObject::Create("CheckPoint" + std::to_string(i), &root.transform());
    go.transform().SetPositionAndRotation(c.position, engine::Quaternion::Euler(0.0f, c.yaw, 0.0f));
    built.data.checkPoints.emplace_back(&go.transform());
  }

  auto& route = engine::GameObject::Create("Route" + n);
  built.route = &route;
  for (std::size_t i = 0; i < record.route.size(); ++i) {
    const RoutePointRecord& p = record.route[i];
    auto& point = engine::GameObject::Create("RoutePoint" + std::to_string(i), &route.transform());
    // Built inactive, so every field is in place before the point's components are created.
    point.SetActive(false);
    point.transform().SetPosition(p.position);
    auto& trigger = point.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetCenter({0.0f, kTriggerHeight * 0.5f, 0.0f});
    trigger.SetSize({kTriggerSide, kTriggerHeight, kTriggerSide});
    point.AddComponent<engine::MeshRenderer>(RouteMarkerMesh(), kMarkerColor);
    auto& stop = point.AddComponent<BikeOnCheckpoint>();
    stop.MobileControls = parts.mobileControls;
    stop.ScreenFadeInAndOut = parts.screenFade;
    for (std::size_t j = 0; j < p.passengers.size(); ++j)
      stop.PassangersAnimators.emplace_back(
          WaitingPassenger(point.transform(), p.passengers[j], j).GetComponent<engine::Animator>());
    // The route shows each later point when it gets there.
    point.SetActive(i == 0);
  }
  return built;
}

}  // namespace Vesk
