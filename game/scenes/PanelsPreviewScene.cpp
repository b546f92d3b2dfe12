/*
 * Puts together a small stage for the gameplay panels: a camera, a sun, some blocks, a box for the
 * bike and a GameController with a full list of short levels. The builder creates the controller
 * first, since the panels are built against it, then hands it the trigger, the bike and the
 * levels. Once the scene runs, PreviewKeys polls the keyboard and either calls the controller or
 * switches panels on directly.
 */
#include "game/scenes/PanelsPreviewScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "flow/GameController.h"
#include "flow/LevelProgress.h"
#include "framework/AudioController.h"
#include "game/scenes/GamePlayPanels.h"
#include "game/scenes/SceneKit.h"
#include "gameplay/BikeCheckPointsManager.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::KeyCode;

constexpr int kPreviewSeconds = 20;

// The builder sets these references after adding the component; Update checks each one before use,
// so an unset panel is skipped.
class PreviewKeys final : public engine::Behaviour {
 public:
  engine::Ref<GameController> controller;
  engine::Ref<GameObject> appreciation;
  engine::Ref<GameObject> firstStep;
  engine::Ref<GameObject> tutorial;

  void Update() override {
    GameController* gc = controller.get();
    // Without a controller no key does anything, F9 included, because this return comes before all
    // the key tests.
    if (!gc) return;
    if (engine::Input::GetKeyDown(KeyCode::F5)) gc->ShowlevelComplete();
    if (engine::Input::GetKeyDown(KeyCode::F6)) gc->WatchVideo();
    if (engine::Input::GetKeyDown(KeyCode::F7)) {
      for (auto* go : {appreciation.get(), firstStep.get(), tutorial.get()})
        if (go) go->SetActive(true);
    }
    if (engine::Input::GetKeyDown(KeyCode::F8))
      if (GameObject* rate = gc->RateUSPanel.get()) rate->SetActive(true);
    if (engine::Input::GetKeyDown(KeyCode::F9)) engine::SceneManager::LoadScene(kPanelsPreviewSceneName);
  }
};

}  // namespace

void BuildPanelsPreviewScene() {
  Kit::Camera({.position = {0.0f, 6.0f, -14.0f}, .lookAt = engine::Vector3{0.0f, 2.0f, 10.0f}});
  Kit::Sun();
  Kit::Ground();
  const Color blocks[] = {{0.85f, 0.55f, 0.3f, 1.0f}, {0.4f, 0.55f, 0.8f, 1.0f}, {0.75f, 0.75f, 0.7f, 1.0f}};
  // Even i goes left and odd i right, while i / 2 drops the remainder and makes three rows. The
  // centre height is half the block's height, so each stands on y = 0: i = 3 gives x = 9, z = 20,
  // centre y = 7 and height 14.
  for (int i = 0; i < 6; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    Kit::Prop({.name = "Block",
               .position = {side * 9.0f, 4.0f + static_cast<float>(i), 12.0f + 8.0f * static_cast<float>(i / 2)},
               .scale = {6.0f, 8.0f + 2.0f * static_cast<float>(i), 6.0f},
               .color = blocks[i % 3]});
  }
  auto& bike = Kit::Prop({.name = "HoverBike", .scale = {1.0f, 0.6f, 2.2f}, .color = {0.9f, 0.2f, 0.25f, 1.0f},
                          .collider = false, .tag = "Player"});

  auto& audio = GameObject::Create("AudioController");
  audio.AddComponent<AudioController>();
  auto& routeObject = GameObject::Create("Route");
  routeObject.SetActive(false);  // holds the panels only; this scene has no passengers
  // Created before the panels because BuildGamePlayPanels takes its address.
  auto& route = routeObject.AddComponent<BikeCheckPointsManager>();

  auto& gc = GameObject::Create("GameController").AddComponent<GameController>();
  const GamePlayPanels panels = BuildGamePlayPanels(gc, {.route = &route});
  auto& trigger = GameObject::Create("CheckPoint").AddComponent<engine::BoxCollider>();
  trigger.SetIsTrigger(true);
  LevelController& lc = gc.levelController;
  lc.CheckPoint = &trigger;
  lc.storeSelector = StoreSelector({&bike});
  // Counts from 1 to kLevelCount inclusive, so the root names start at "Level1".
  for (int n = 1; n <= LevelProgress::kLevelCount; ++n) {
    LevelData level;
    level.objective = "Pick up the riders at the yellow ring and drop them at the market square.";
    level.secsRequireToCompleteLevel = kPreviewSeconds;
    auto& root = GameObject::Create("Level" + std::to_string(n));
    auto& start = GameObject::Create("Start", &root.transform());
    start.transform().SetPosition({0.0f, 0.8f, 0.0f});
    level.startPoint = &start.transform();
    // Covering 500 m within 20 seconds would take 25 m/s on average, and this builder gives the
    // bike no driving component, so the countdown is what normally ends a level.
    auto& far = GameObject::Create("Checkpoint", &root.transform());
    far.transform().SetPosition({0.0f, 0.0f, 500.0f});
    level.checkPoints.emplace_back(&far.transform());
    level.levelObject = &root;
    lc.Levels.push_back(std::move(level));
  }

  auto& keys = GameObject::Create("PreviewKeys").AddComponent<PreviewKeys>();
  keys.controller = &gc;
  keys.appreciation = panels.appreciation;
  keys.tutorial = panels.tutorial;
  // Read only after BuildGamePlayPanels has had the route; this function never sets Item1 itself.
  keys.firstStep = route.Item1;
}

void RegisterPanelsPreviewScene() { engine::SceneManager::AddExtra(kPanelsPreviewSceneName, BuildPanelsPreviewScene); }

}  // namespace Vesk
