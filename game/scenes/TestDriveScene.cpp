#include "game/scenes/TestDriveScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualAxis.h"
#include "engine/ui/VirtualButton.h"
#include "game/camera/FollowCamera.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kCharactersLayer = "Characters";
// The store can name any of the game's vehicles; the test drive has only the one bike.
constexpr int kMaxVehicles = 16;

GameObject& Block(const char* name, Vector3 centre, Vector3 size, Color color,
                  Quaternion rotation = Quaternion::Identity()) {
  auto& go = GameObject::Create(name);
  go.transform().SetPositionAndRotation(centre, rotation);
  go.transform().SetLocalScale(size);
  go.AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), color);
  go.AddComponent<engine::BoxCollider>();
  return go;
}

void BuildGround() {
  // A thick slab rather than an endless plane: a body sliding on the plane collider under a
  // strong push sinks into it.
  auto& ground = GameObject::Create("Ground");
  auto& slab = ground.AddComponent<engine::BoxCollider>();
  slab.SetCenter({0.0f, -1.0f, 0.0f});
  slab.SetSize({400.0f, 2.0f, 400.0f});
  auto& tiles = GameObject::Create("GroundTiles", &ground.transform());
  tiles.transform().SetLocalScale({40.0f, 1.0f, 40.0f});  // the plane mesh is 10 m a side
  tiles.AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), Color(0.36f, 0.42f, 0.34f, 1.0f));

  // A road down the middle, lined by kerbs, with a kerb row across it to drive over.
  const Color road{0.22f, 0.22f, 0.24f, 1.0f};
  const Color kerb{0.75f, 0.75f, 0.72f, 1.0f};
  auto& strip = GameObject::Create("Road");
  strip.transform().SetPosition({0.0f, 0.005f, 60.0f});
  strip.transform().SetLocalScale({1.2f, 1.0f, 20.0f});
  strip.AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), road);
  for (float side : {-6.5f, 6.5f}) Block("Kerb", {side, 0.125f, 60.0f}, {0.4f, 0.25f, 200.0f}, kerb);
  Block("KerbAcross", {0.0f, 0.125f, 30.0f}, {12.6f, 0.25f, 0.4f}, kerb);
  Block("KerbAcross", {0.0f, 0.15f, 45.0f}, {12.6f, 0.3f, 0.4f}, kerb);

  // Ramps off the road: a gentle one and a steeper one, both low enough that the hover rays
  // still find the ground past their ends.
  const Color ramp{0.55f, 0.35f, 0.2f, 1.0f};
  Block("RampGentle", {-20.0f, 0.64f, 40.0f}, {6.0f, 0.4f, 12.0f}, ramp,
        Quaternion::Euler(-8.0f, 0.0f, 0.0f));
  Block("RampSteep", {20.0f, 0.84f, 40.0f}, {6.0f, 0.4f, 8.0f}, ramp, Quaternion::Euler(-15.0f, 0.0f, 0.0f));

  const Color walls[] = {{0.62f, 0.64f, 0.7f, 1.0f}, {0.7f, 0.58f, 0.5f, 1.0f}, {0.5f, 0.56f, 0.62f, 1.0f}};
  struct Building {
    Vector3 centre;
    Vector3 size;
  };
  const Building buildings[] = {
      {{-18.0f, 6.0f, 80.0f}, {10.0f, 12.0f, 12.0f}}, {{18.0f, 10.0f, 85.0f}, {12.0f, 20.0f, 10.0f}},
      {{-16.0f, 4.0f, 110.0f}, {8.0f, 8.0f, 16.0f}},  {{17.0f, 7.0f, 120.0f}, {9.0f, 14.0f, 9.0f}},
      {{0.0f, 15.0f, 175.0f}, {20.0f, 30.0f, 12.0f}},
  };
  int i = 0;
  for (const Building& b : buildings) Block("Building", b.centre, b.size, walls[i++ % 3]);

  // People on the "Characters" layer: the hover rays pass through them.
  const int characters = engine::LayerMask::NameToLayer(kCharactersLayer);
  // Short enough for the bike to pass over them.
  for (Vector3 at : {Vector3(-3.0f, 0.6f, 20.0f), Vector3(2.5f, 0.6f, 52.0f)}) {
    auto& person = GameObject::Create("Pedestrian");
    if (characters >= 0) person.SetLayer(characters);
    person.transform().SetPosition(at);
    person.transform().SetLocalScale({0.5f, 0.6f, 0.5f});
    person.AddComponent<engine::MeshRenderer>(engine::Mesh::Capsule(), Color(0.2f, 0.35f, 0.8f, 1.0f));
    person.AddComponent<engine::CapsuleCollider>();
  }
}

GameObject& UiElement(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                      Vector2 size) {
  auto& go = GameObject::Create(name, &parent);
  go.AddComponent<engine::RectTransform>().Place(anchor, position, size);
  return go;
}

void Label(GameObject& on, const std::string& text, float fontSize = 26.0f) {
  auto& go = GameObject::Create(on.name + "Label", &on.transform());
  go.AddComponent<engine::RectTransform>().Stretch();
  auto& label = go.AddComponent<engine::Text>(text);
  label.fontSize = fontSize;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.color = Color::White();
}

const Color kPadColor{0.1f, 0.12f, 0.16f, 0.55f};

void AxisButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                const char* axis, float value) {
  auto& go = UiElement(name, parent, anchor, position, {130.0f, 130.0f});
  go.AddComponent<engine::Image>(kPadColor);
  auto& control = go.AddComponent<engine::VirtualAxis>(axis, value);
  control.mode = engine::VirtualAxis::Mode::Fixed;
  Label(go, name);
}

void KeyButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
               engine::KeyCode key) {
  auto& go = UiElement(name, parent, anchor, position, {110.0f, 110.0f});
  go.AddComponent<engine::Image>(kPadColor);
  go.AddComponent<engine::VirtualButton>(key);
  Label(go, name, 22.0f);
}

struct Hud {
  GameObject* groundControl = nullptr;
  GameObject* flyControl = nullptr;
  GameObject* switchGlow = nullptr;
  engine::Button* switchButton = nullptr;
};

Hud BuildHud() {
  auto& canvasGo = GameObject::Create("Canvas");
  canvasGo.AddComponent<engine::Canvas>();
  Transform& canvas = canvasGo.transform();
  Hud hud;

  // Ground mode: steer on the left, throttle on the right.
  auto& ground = UiElement("GroundControl", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {1280.0f, 720.0f});
  ground.GetComponent<engine::RectTransform>()->Stretch();
  AxisButton(ground.transform(), "Left", {0.0f, 0.0f}, {40.0f, 40.0f}, "Horizontal", -1.0f);
  AxisButton(ground.transform(), "Right", {0.0f, 0.0f}, {200.0f, 40.0f}, "Horizontal", 1.0f);
  AxisButton(ground.transform(), "Go", {1.0f, 0.0f}, {-40.0f, 200.0f}, "Vertical", 1.0f);
  AxisButton(ground.transform(), "Back", {1.0f, 0.0f}, {-40.0f, 40.0f}, "Vertical", -1.0f);
  hud.groundControl = &ground;

  // Flight mode: engine force and turn keys on the left, the stick cross on the right.
  auto& fly = UiElement("FlyControl", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {1280.0f, 720.0f});
  fly.GetComponent<engine::RectTransform>()->Stretch();
  Transform& f = fly.transform();
  KeyButton(f, "Up", {0.0f, 0.0f}, {40.0f, 170.0f}, engine::KeyCode::Space);
  KeyButton(f, "Down", {0.0f, 0.0f}, {40.0f, 40.0f}, engine::KeyCode::C);
  KeyButton(f, "TurnL", {0.0f, 0.0f}, {170.0f, 40.0f}, engine::KeyCode::Q);
  KeyButton(f, "TurnR", {0.0f, 0.0f}, {300.0f, 40.0f}, engine::KeyCode::E);
  KeyButton(f, "Fwd", {1.0f, 0.0f}, {-160.0f, 280.0f}, engine::KeyCode::W);
  KeyButton(f, "Aft", {1.0f, 0.0f}, {-160.0f, 40.0f}, engine::KeyCode::S);
  KeyButton(f, "L", {1.0f, 0.0f}, {-280.0f, 160.0f}, engine::KeyCode::A);
  KeyButton(f, "R", {1.0f, 0.0f}, {-40.0f, 160.0f}, engine::KeyCode::D);
  hud.flyControl = &fly;

  auto& button = UiElement("SwitchButton", canvas, {1.0f, 1.0f}, {-40.0f, -40.0f}, {180.0f, 90.0f});
  auto& glow = UiElement("SwitchGlow", button.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 110.0f});
  glow.AddComponent<engine::Image>(Color(0.3f, 0.85f, 1.0f, 0.8f)).raycastTarget = false;
  auto& face = UiElement("SwitchFace", button.transform(), {0.0f, 0.0f}, {0.0f, 0.0f}, {180.0f, 90.0f});
  face.GetComponent<engine::RectTransform>()->Stretch();
  face.AddComponent<engine::Image>(Color(0.12f, 0.2f, 0.3f, 0.9f));
  hud.switchButton = &button.AddComponent<engine::Button>();
  Label(button, "FLY / DRIVE", 22.0f);
  hud.switchGlow = &glow;
  return hud;
}

}  // namespace

void BuildTestDriveScene() {
  engine::RenderSettings::Reset();
  engine::RenderSettings::fog = true;

  auto& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<engine::Light>();

  BuildGround();

  const BikeSettings tuned;  // the tuned values and what each gives: game/vehicles/BikeBuilder.h
  GameObject& bike = BuildBike(tuned, {0.0f, 1.4f, 0.0f});

  auto& manager = GameObject::Create("BikeCheckPointsManager").AddComponent<BikeCheckPointsManager>();
  // The one bike stands in for every vehicle of the store, so the store's choice is kept; the
  // mode switch reads the same clamped index through the manager.
  manager.GameplayBikes.assign(kMaxVehicles, engine::Ref<GameObject>(bike));
  SavedProgress::SelectedPlayer(kMaxVehicles);

  auto& cameraGo = GameObject::Create("MainCamera");
  cameraGo.SetTag("MainCamera");
  auto& camera = cameraGo.AddComponent<engine::Camera>();
  camera.clearColor = Color(0.55f, 0.72f, 0.9f, 1.0f);
  camera.farClipPlane = 600.0f;
  auto& follow = cameraGo.AddComponent<FollowCamera>();
  follow.target = &bike.transform();
  follow.SnapToTarget();

  Hud hud = BuildHud();
  auto& switcher = GameObject::Create("ControlSwitcher").AddComponent<ControlSwitcher>();
  switcher.groundControl = hud.groundControl;
  switcher.flyControl = hud.flyControl;
  switcher.switchGlow = hud.switchGlow;
  hud.switchButton->onClick.AddPersistentListener(
      engine::Delegate<void()>::Bind(&switcher, &ControlSwitcher::SwitchControl));
  hud.flyControl->SetActive(false);
  hud.switchGlow->SetActive(false);
}

void RegisterTestDriveScene() { engine::SceneManager::AddExtra(kTestDriveSceneName, BuildTestDriveScene); }

}  // namespace Vesk
