/*
 * Builds the city world and a scene for exploring it without a level. The world step sets the
 * global fog and sun, generates the plan and builds the city from it; the scene step then reads
 * that plan to place two stops, the passengers, the bike and the tour's viewpoints. The world must
 * come first, because the camera also takes its clear colour from the fog settings.
 */
#include "game/scenes/CityScene.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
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

namespace {

// Tab moves the camera to an overview of the next district (then the river and a midrise
// street), so each part of the city can be looked at and screenshot without riding there.
class CityTour final : public engine::Behaviour {
 public:
  // The camera is placed at `eye` and turned towards `at`.
  struct Stop {
    std::string name;
    engine::Vector3 eye, at;
  };
  std::vector<Stop> stops;
  engine::Ref<FollowCamera> follow;

  void Update() override {
    // An empty list has to leave here, since the code below indexes it and divides by its size.
    if (stops.empty() || !engine::Input::GetKeyDown(engine::KeyCode::Tab)) return;
    // The follow camera drives the same transform, so it is switched off before the jump. Nothing
    // in this class switches it on again.
    if (FollowCamera* f = follow.get()) f->SetEnabled(false);
    const Stop& s = stops[m_next];
    // Advances after the read, so the first press shows stop 0 and the last stop wraps back to it.
    m_next = (m_next + 1) % stops.size();
    transform().SetPosition(s.eye);
    transform().LookAt(s.at);
    engine::Log::Info("City tour: " + s.name);
  }

 private:
  std::size_t m_next = 0;
};

std::vector<CityTour::Stop> TourStops(const CityPlan& plan) {
  const CityLayout& l = plan.layout();
  // Takes fractional block indices. A district over blocks 2 to 5 averages 3.5, and the added half
  // puts its centre 4 pitches from street 0, midway across its four blocks.
  auto blockCentre = [&](float ix, float iz) {
    return engine::Vector3{plan.StreetX(0) + (ix + 0.5f) * plan.pitch(), 0.0f,
                           plan.StreetZ(0) + (iz + 0.5f) * plan.pitch()};
  };
  // Seen from the south-west, above the roofs; the taller the district, the further back.
  auto view = [](std::string name, engine::Vector3 at, float back, float up) {
    // For towers, 330 back and 150 up puts the eye at (-181.5, 150, -280.5) from the centre, aimed
    // 22.5 above the ground.
    const engine::Vector3 from{-0.55f * back, up, -0.85f * back};
    return CityTour::Stop{std::move(name), at + from, at + engine::Vector3{0.0f, up * 0.15f, 0.0f}};
  };
  std::vector<CityTour::Stop> stops;
  for (const District& d : l.districts) {
    const engine::Vector3 at = blockCentre((d.minX + d.maxX) * 0.5f, (d.minZ + d.maxZ) * 0.5f);
    const bool towers = d.style == "towers";
    stops.push_back(view(d.name + " (" + d.style + ")", at, towers ? 330.0f : 150.0f, towers ? 150.0f : 75.0f));
  }
  if (plan.HasRiver() && !l.bridges.empty()) {
    // `bridges` holds street indices, and the middle entry is used: index 1 of three. The check
    // for an empty list above keeps this lookup valid.
    const engine::Vector3 bridge{plan.StreetX(l.bridges[l.bridges.size() / 2]), 0.0f, plan.RiverZ()};
    // Over the water, looking along the river at a bridge.
    stops.push_back({"River and bridge", bridge + engine::Vector3{-170.0f, 30.0f, 0.0f}, bridge});
  }
  // Searches the upper half of the x range for two neighbouring midrise blocks, so that the street
  // between them has midrises on both sides. The first match ends the search, giving at most one
  // such stop.
  for (int iz = 1; iz < l.blocksZ; ++iz)
    for (int ix = l.blocksX / 2; ix < l.blocksX; ++ix)
      if (std::string(plan.StyleAt(ix, iz)) == "midrise" && std::string(plan.StyleAt(ix + 1, iz)) == "midrise") {
        // A street-level look along a midrise street.
        const engine::Vector3 street{plan.StreetX(ix + 1), 0.0f, plan.StreetZ(iz)};
        stops.push_back({"Midrise street", street + engine::Vector3{0.0f, 6.0f, 12.0f},
                         street + engine::Vector3{0.0f, 7.0f, 90.0f}});
        return stops;
      }
  return stops;
}

}  // namespace

std::shared_ptr<const CityPlan> BuildCityWorld() { return BuildCityWorld(LoadCityLayout()); }

std::shared_ptr<const CityPlan> BuildCityWorld(const CityLayout& layout) {
  // These settings are global, so they affect whatever scene calls this.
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
  // Must stay alive through this function, because `plan` is a reference into it.
  const std::shared_ptr<const CityPlan> city = BuildCityWorld();
  const CityPlan& plan = *city;

  // A pick-up ahead of the start and a drop-off further on: the city to look at, without a level.
  const engine::Vector3 pickUp = plan.StopPosition(8, 5, BlockSide::West);
  auto& pickUpPoint = engine::GameObject::Create("PickUp");
  pickUpPoint.transform().SetPosition(pickUp);
  DressRoutePoint(pickUpPoint, RouteStop::PickUp);
  // Seeds 0 to 2 give the same three people on each run. They stand 1.2 m apart in a row beside
  // the point, and a yaw of -90 turns them back towards it.
  for (int i = 0; i < 3; ++i)
    BuildWaitingPassenger(PassengerLook::ForSeed(static_cast<std::uint32_t>(i)),
                          pickUp + engine::Vector3(0.6f, 0.0f, -1.2f + 1.2f * static_cast<float>(i)), -90.0f);
  auto& dropOff = engine::GameObject::Create("DropOff");
  dropOff.transform().SetPosition(plan.StopPosition(8, 10, BlockSide::West));
  DressRoutePoint(dropOff, RouteStop::DropOff);

  // Snaps to a road position near the wanted spot, so the bike starts on a street even if the
  // layout changes; only the height is then replaced.
  engine::Vector3 start = plan.roads().position(plan.roads().Nearest({0.0f, 0.0f, -200.0f}));
  start.y = 1.4f;
  const BikeSettings tuned;
  engine::GameObject& bike = BuildBike(tuned, start);
  AddEngineHum(bike);

  // Clearing to the fog colour lets distant buildings fade into the background without a visible
  // edge.
  auto& camera = Kit::Camera({.clearColor = engine::RenderSettings::fogColor, .farClipPlane = kCityFarClip});
  auto& follow = camera.gameObject().AddComponent<FollowCamera>();
  // The target has to be set before the snap, which places the camera relative to it.
  follow.target = &bike.transform();
  follow.SnapToTarget();
  auto& tour = camera.gameObject().AddComponent<CityTour>();
  // The stops hold their own names and positions, so the tour does not need the plan afterwards.
  tour.stops = TourStops(plan);
  tour.follow = &follow;
}

void RegisterCityScene() { engine::SceneManager::AddExtra("City", BuildCityScene); }

}  // namespace Vesk
