#include "game/scenes/RouteScene.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelBuilder.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/TestDriveScene.h"
#include "game/vehicles/BikeRiders.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/LevelRecord.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Along the road of the test-drive ground, between its kerbs: a pick-up, a drop-off, another
// pick-up and its drop-off; the checkpoints stand on the two drop-offs.
std::vector<LevelRecord> RouteRecords() {
  LevelRecord first;
  first.objective = "Pick up the riders at the green ring and drop them at the orange one. Twice.";
  first.secsRequireToCompleteLevel = 90;
  first.startPoint = {0.0f, 1.4f, 0.0f};
  first.route = {
      {{0.0f, 0.0f, 22.0f}, {{-4.6f, 0.0f, 22.0f}, {4.6f, 0.0f, 23.0f}}},
      {{2.5f, 0.0f, 62.0f}, {}},
      {{-2.5f, 0.0f, 100.0f}, {{-5.0f, 0.0f, 101.0f}}},
      {{0.0f, 0.0f, 140.0f}, {}},
  };
  first.checkPoints = {{{2.5f, 0.0f, 62.0f}, 0.0f}, {{0.0f, 0.0f, 140.0f}, 0.0f}};

  LevelRecord second;
  second.objective = "One fare down the road, no tutorial.";
  second.secsRequireToCompleteLevel = 45;
  second.startPoint = {0.0f, 1.4f, 0.0f};
  second.route = {{{0.0f, 0.0f, 40.0f}, {{4.6f, 0.0f, 40.0f}}}, {{0.0f, 0.0f, 120.0f}, {}}};
  second.checkPoints = {{{0.0f, 0.0f, 120.0f}, 0.0f}};
  return {first, second};
}

const Color kPanelColor{0.08f, 0.1f, 0.14f, 0.85f};

// A message box over the scene, hidden until its moment.
GameObject& MessagePanel(const std::string& name, engine::Transform& canvas, Vector2 position, const std::string& text,
                         float fontSize) {
  auto& go = Kit::Panel({.name = name,
                         .parent = &canvas,
                         .layout = Kit::Layout::At({0.5f, 0.5f}, position, {520.0f, 110.0f}),
                         .color = kPanelColor,
                         .raycastTarget = false});
  Kit::Label({.parent = &go.transform(), .text = text, .fontSize = fontSize});
  go.SetActive(false);
  return go;
}

/// Plays the scene's level as the level flow will: builds it at start, counts down at once (no
/// briefing here) and shows the end.
class RouteDriver : public engine::Behaviour {
 public:
  LevelController levelController;
  engine::Ref<GameObject> completePanel;
  engine::Ref<GameObject> timeUpPanel;

  void Start() override {
    levelController.StartLevel(
        SavedProgress::CurrentLevel(), engine::Action::Owned(*this, [this] { Show(completePanel, "route complete"); }),
        engine::Action::Owned(*this, [this] { Show(timeUpPanel, "time up"); }));
    if (levelController.Timer) levelController.Timer->Start(true);
  }
  void Update() override { levelController.DoUpdate(); }

 private:
  static void Show(const engine::Ref<GameObject>& panel, const char* what) {
    engine::Log::Info(std::string("Route scene: ") + what);
    if (auto* go = panel.get()) go->SetActive(true);
  }
};

GameObject* Named(std::string_view name) {
  GameObject* found = nullptr;
  engine::Engine::Current().ForEachObject([&](GameObject& go) {
    if (!found && go.name == name) found = &go;
  });
  return found;
}

}  // namespace

void BuildRouteScene() {
  BuildTestDriveScene();
  // Found by walking the objects: while a scene is built its objects are not active yet.
  GameObject* bike = Named("HoverBike");
  auto* manager = engine::FindObjectOfType<BikeCheckPointsManager>(true);
  GameObject* pads = Named("TouchPads");
  if (!bike || !manager || !pads) {
    engine::Log::Error("Route scene: the test-drive ground is missing its bike, manager or controls");
    return;
  }
  // The bike starts at rest before the level places it, so the riders stay on it.
  AddRiders(*bike);

  // One parent over every touch control: a stop hides them all and brings back the set that was
  // up; inside it the ride HUD shows the pads for touch and hides them while keys drive.
  auto& mobileControls = Kit::Panel({.name = "MobileControls", .parent = pads->transform().parent()});
  pads->transform().SetParent(&mobileControls.transform(), false);

  // Over the scene and its controls; the panels draw over the fade.
  auto& fade = Kit::Panel({.name = "ScreenFadeInAndOut",
                           .parent = &Kit::Canvas({.name = "FadeCanvas", .sortingOrder = 5}).transform(),
                           .color = Color(0.02f, 0.02f, 0.05f, 0.6f),
                           .raycastTarget = false});
  fade.SetActive(false);

  engine::Transform& p = Kit::Canvas({.name = "PanelCanvas", .sortingOrder = 10}).transform();
  manager->AppreciationPanel = &MessagePanel("AppreciationPanel", p, {0.0f, 80.0f}, "Thank you! Five stars.", 40.0f);
  auto& tutorial = Kit::Panel({.name = "TutorialListPanel",
                               .parent = &p,
                               .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -150.0f}, {640.0f, 70.0f}),
                               .color = kPanelColor,
                               .raycastTarget = false});
  tutorial.SetActive(false);
  manager->TutorialListPanel = &tutorial;
  const char* items[] = {"1. Follow the green arrow to the next ring", "2. Press K or FLY / DRIVE to take off",
                         "3. Bring the riders to the next ring"};
  engine::Ref<GameObject>* slots[] = {&manager->Item1, &manager->Item2, &manager->Item3};
  for (int i = 0; i < 3; ++i) {
    auto& item = Kit::Panel({.name = "Item" + std::to_string(i + 1), .parent = &tutorial.transform()});
    Kit::Label({.parent = &item.transform(), .text = items[i]});
    item.SetActive(false);
    *slots[i] = &item;
  }

  auto& objectiveText =
      Kit::Label({.name = "Objective",
                  .parent = &p,
                  .layout = Kit::Layout::At({0.0f, 1.0f}, {20.0f, -20.0f}, {760.0f, 40.0f}),
                  .fontSize = 22.0f,
                  .alignment = engine::TextAnchor::MiddleLeft});
  auto& timer = Kit::Panel({.name = "TimerText",
                            .parent = &p,
                            .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -70.0f}, {200.0f, 50.0f}),
                            .color = Color(0.08f, 0.1f, 0.14f, 0.7f),
                            .raycastTarget = false});
  auto& timerText =
      Kit::Label({.parent = &timer.transform(), .fontSize = 34.0f, .color = Color(1.0f, 0.85f, 0.3f, 1.0f)});
  auto& complete = MessagePanel("LevelCompletePanel", p, {0.0f, -40.0f}, "Route complete!", 44.0f);
  auto& timeUp = MessagePanel("TimeUpPanel", p, {0.0f, -40.0f}, "Time up", 44.0f);

  const RouteSceneParts parts{&mobileControls, &fade};
  auto& driverGo = GameObject::Create("RouteDriver");
  driverGo.SetActive(false);
  auto& driver = driverGo.AddComponent<RouteDriver>();
  LevelController& level = driver.levelController;
  const std::vector<LevelRecord> records = RouteRecords();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    for (const std::string& error : LevelRecordErrors(records[i], kRouteSceneName, number))
      engine::Log::Error(error);
    BuiltLevel built = BuildLevel(records[i], number, parts);
    level.Levels.push_back(std::move(built.data));
    manager->Levels.emplace_back(built.route);
  }
  level.levelDiscriptionText = &objectiveText;
  level.TimerText = &timerText;
  level.storeSelector = StoreSelector({bike});

  // The checkpoint trigger, moved from checkpoint to checkpoint; unseen: the rings lead the way.
  auto& checkPoint = GameObject::Create("CheckPoint");
  auto& trigger = checkPoint.AddComponent<engine::BoxCollider>();
  trigger.SetIsTrigger(true);
  trigger.SetCenter({0.0f, 2.5f, 0.0f});
  trigger.SetSize({9.0f, 5.0f, 9.0f});
  level.CheckPoint = &trigger;

  driver.completePanel = &complete;
  driver.timeUpPanel = &timeUp;
  driverGo.SetActive(true);
}

void RegisterRouteScene() { engine::SceneManager::AddExtra(kRouteSceneName, BuildRouteScene); }

}  // namespace Vesk
