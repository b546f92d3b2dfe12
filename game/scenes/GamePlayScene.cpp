#include "game/scenes/GamePlayScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "flow/GameController.h"
#include "framework/GameNames.h"
#include "game/audio/GameSounds.h"
#include "game/audio/GameplayCues.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/camera/FollowCamera.h"
#include "game/hud/RideHud.h"
#include "game/levels/CityLevels.h"
#include "game/levels/LevelBuilder.h"
#include "game/scenes/CityScene.h"
#include "game/scenes/GamePlayPanels.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/FocusNavigator.h"
#include "game/vehicles/EngineHum.h"
#include "game/vehicles/VehicleCatalog.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Where the vehicles wait, out of sight, until the level places the chosen one.
constexpr Vector3 kParking{0.0f, -50.0f, 0.0f};

std::vector<LevelRecord> ReadLevels(const CityPlan& city) {
  try {
    return LoadCityLevels(city);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Levels: ") + e.what() + "; the levels cannot be played");
    return {};
  }
}

}  // namespace

void BuildGamePlayScene() {
  const std::shared_ptr<const CityPlan> city = BuildCityWorld();
  const std::vector<LevelRecord> records = ReadLevels(*city);
  // The store reads the same list: entry i is the vehicle of "SelectedPlayer" i in both.
  const VehicleCatalog catalog = LoadVehicleCatalog();

  // Every vehicle of the store, parked; the level brings the chosen one to its start. A vehicle
  // keeps its rotation there, so each is parked facing down the start's street.
  const auto current = static_cast<std::size_t>(SavedProgress::CurrentLevel() - 1);
  const float startYaw = current < records.size() ? records[current].startYaw : 0.0f;
  std::vector<engine::Ref<GameObject>> vehicles;
  for (const VehicleRecord& v : catalog.vehicles) {
    GameObject& bike = BuildVehicle(v, kParking, engine::Quaternion::Euler(0.0f, startYaw, 0.0f));
    AddEngineHum(bike);
    bike.SetActive(false);
    vehicles.emplace_back(&bike);
  }
  auto& manager = GameObject::Create("BikeCheckPointsManager").AddComponent<BikeCheckPointsManager>();
  manager.GameplayBikes = vehicles;
  const int chosen = SavedProgress::SelectedPlayer(static_cast<int>(vehicles.size()));

  auto& camera = Kit::Camera({.clearColor = engine::RenderSettings::fogColor, .farClipPlane = kCityFarClip});
  auto& follow = camera.gameObject().AddComponent<FollowCamera>();
  if (!vehicles.empty()) {
    follow.target = &vehicles[static_cast<std::size_t>(chosen)]->transform();
  }

  // One parent for both control sets: a stop hides whichever is up and brings back the same one.
  engine::Transform& hud = Kit::Canvas({.name = "HudCanvas", .followsShape = true}).transform();
  auto& mobileControls = Kit::Panel({.name = "MobileControls", .parent = &hud});
  ControlSwitcher& switcher = Kit::DrivingControls(mobileControls.transform());
  // A vehicle that leaves the city or is tipped over is put back on the last safe street.
  for (const auto& v : vehicles) {
    if (auto* recovery = v->GetComponent<BikeRecovery>()) {
      recovery->switcher = &switcher;
      recovery->boundsHalfSize = engine::Vector2(city->halfExtentX(), city->halfExtentZ());
    }
  }
  if (!vehicles.empty()) AddRideHud(*vehicles[static_cast<std::size_t>(chosen)], &switcher);
  auto& fade = Kit::Panel({.name = "ScreenFadeInAndOut",
                           .parent = &Kit::Canvas({.name = "FadeCanvas", .sortingOrder = 5}).transform(),
                           .color = Color(0.02f, 0.02f, 0.05f, 0.6f),
                           .raycastTarget = false});
  fade.SetActive(false);

  auto& controllerGo = GameObject::Create("GameController");
  controllerGo.SetActive(false);  // starts once the panels and levels are in place
  auto& game = controllerGo.AddComponent<GameController>();
  LevelController& level = game.levelController;
  const RouteSceneParts parts{&mobileControls, &fade};
  for (std::size_t i = 0; i < records.size(); ++i) {
    BuiltLevel built = BuildLevel(records[i], static_cast<int>(i) + 1, parts);
    level.Levels.push_back(std::move(built.data));
    manager.Levels.emplace_back(built.route);
  }
  level.storeSelector = StoreSelector(vehicles);

  // The checkpoint trigger, moved from checkpoint to checkpoint; unseen: the rings lead the way.
  auto& trigger = GameObject::Create("CheckPoint").AddComponent<engine::BoxCollider>();
  trigger.SetIsTrigger(true);
  trigger.SetCenter({0.0f, 2.5f, 0.0f});
  trigger.SetSize({9.0f, 5.0f, 9.0f});
  level.CheckPoint = &trigger;

  // Arrows and the stick move the focus on the panels; the driving controls are never focused, so
  // in play they keep driving.
  Ui::FocusNavigator& focus = Ui::AddFocusNavigator();
  for (engine::Button* b : mobileControls.GetComponentsInChildren<engine::Button>(true)) focus.skip.emplace_back(b);
  const GamePlayPanels panels = BuildGamePlayPanels(game, {.route = &manager, .focus = &focus});
  // The level's music, the buttons' click and the ride's cues, all under the two saved switches.
  Sounds::GameplayCuesDef cues{
      .bikes = {}, .completePanel = panels.complete.get(), .failedPanel = panels.failed.get()};
  for (const auto& bike : vehicles) cues.bikes.push_back(bike.get());
  Sounds::AddGameplayCues(Sounds::AddSceneAudio(true), cues);

  LevelAutopilot::AttachIfEnabled(city);
  controllerGo.SetActive(true);
}

void RegisterGamePlayScene() {
  engine::SceneManager::AddToBuild(std::string(Scenes::GamePlay), BuildGamePlayScene);
}

}  // namespace Vesk
