#include "game/levels/LevelBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/people/Passenger.h"
#include "game/route/RouteMarker.h"
#include "gameplay/BikeOnCheckpoint.h"

namespace Vesk {

namespace {

// A passenger facing the point they wait at, which stands at the kerb.
engine::Animator* WaitingPassenger(engine::Transform& point, engine::Vector3 at, std::uint32_t seed) {
  engine::Vector3 to = point.position() - at;
  to.y = 0.0f;
  const float yaw = to.sqrMagnitude() > 1e-4f ? std::atan2(to.x, to.z) * engine::Mathf::kRad2Deg : 0.0f;
  engine::GameObject& figure = BuildWaitingPassenger(PassengerLook::ForSeed(seed), at, yaw, &point);
  figure.name = "WaitingPassenger";  // what scripts and the log call them
  return figure.GetComponent<engine::Animator>();
}

// The trigger is wider than the ring, so a bike that crosses the ring always counts.
constexpr float kTriggerSide = 9.0f;
constexpr float kTriggerHeight = 5.0f;
constexpr float kPadTriggerHeight = 2.2f;
constexpr float kRoofAbove = 3.0f;  // m over the street: a stop on a roof

}  // namespace

BuiltLevel BuildLevel(const LevelRecord& record, int number, const RouteSceneParts& parts) {
  BuiltLevel built;
  const std::string n = std::to_string(number);

  auto& root = engine::GameObject::Create("Level" + n);
  built.data.levelObject = &root;
  built.data.objective = record.objective;
  built.data.secsRequireToCompleteLevel = record.secsRequireToCompleteLevel;
  auto& start = engine::GameObject::Create("StartPoint", &root.transform());
  start.transform().SetPositionAndRotation(record.startPoint, engine::Quaternion::Euler(0.0f, record.startYaw, 0.0f));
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
    // On a roof's pad the bike counts once it is down on its cushion, not as it flies over.
    const float height = p.position.y > kRoofAbove ? kPadTriggerHeight : kTriggerHeight;
    trigger.SetCenter({0.0f, height * 0.5f, 0.0f});
    trigger.SetSize({kTriggerSide, height, kTriggerSide});
    DressRoutePoint(point, i % 2 == 0 ? RouteStop::PickUp : RouteStop::DropOff);
    auto& stop = point.AddComponent<BikeOnCheckpoint>();
    stop.MobileControls = parts.mobileControls;
    stop.ScreenFadeInAndOut = parts.screenFade;
    for (std::size_t j = 0; j < p.passengers.size(); ++j)
      stop.PassangersAnimators.emplace_back(WaitingPassenger(point.transform(), p.passengers[j],
                                                             static_cast<std::uint32_t>(number * 31 + i * 7 + j)));
    // The route shows each later point when it gets there.
    point.SetActive(i == 0);
  }
  return built;
}

}  // namespace Vesk
