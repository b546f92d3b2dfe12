#include "game/scenes/CityScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/camera/FollowCamera.h"
#include "game/city/CityBuilder.h"
#include "game/people/Passenger.h"
#include "game/route/RouteMarker.h"
#include "game/scenes/SceneKit.h"
#include "game/vehicles/BikeBuilder.h"
#include "game/vehicles/EngineHum.h"

namespace Vesk {

std::shared_ptr<const CityPlan> BuildCityWorld() { return BuildCityWorld(LoadCityLayout()); }

std::shared_ptr<const CityPlan> BuildCityWorld(const CityLayout& layout) {
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = engine::Color(0.68f, 0.8f, 0.92f, 1.0f);
  engine::RenderSettings::fogStartDistance = 150.0f;
  engine::RenderSettings::fogEndDistance = 900.0f;
  Kit::Sun({.eulerAngles = {45.0f, -35.0f, 0.0f}});
  auto plan = std::make_shared<const CityPlan>(CityPlan::Generate(layout));
  BuildCity(*plan);
  return plan;
}

void BuildCityScene() {
  const std::shared_ptr<const CityPlan> city = BuildCityWorld();
  const CityPlan& plan = *city;

  // A pick-up ahead of the start and a drop-off further on: the city to look at, without a level.
  const engine::Vector3 pickUp = plan.StopPosition(8, 5, BlockSide::West);
  auto& pickUpPoint = engine::GameObject::Create("PickUp");
  pickUpPoint.transform().SetPosition(pickUp);
  DressRoutePoint(pickUpPoint, RouteStop::PickUp);
  for (int i = 0; i < 3; ++i)
    BuildWaitingPassenger(PassengerLook::ForSeed(static_cast<std::uint32_t>(i)),
                          pickUp + engine::Vector3(0.6f, 0.0f, -1.2f + 1.2f * static_cast<float>(i)), -90.0f);
  auto& dropOff = engine::GameObject::Create("DropOff");
  dropOff.transform().SetPosition(plan.StopPosition(8, 10, BlockSide::West));
  DressRoutePoint(dropOff, RouteStop::DropOff);

  engine::Vector3 start = plan.roads().position(plan.roads().Nearest({0.0f, 0.0f, -200.0f}));
  start.y = 1.4f;
  const BikeSettings tuned;
  engine::GameObject& bike = BuildBike(tuned, start);
  AddEngineHum(bike);

  auto& camera = Kit::Camera({.clearColor = engine::RenderSettings::fogColor, .farClipPlane = kCityFarClip});
  auto& follow = camera.gameObject().AddComponent<FollowCamera>();
  follow.target = &bike.transform();
  follow.SnapToTarget();
}

void RegisterCityScene() { engine::SceneManager::AddExtra("City", BuildCityScene); }

}  // namespace Vesk
