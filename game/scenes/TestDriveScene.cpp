#include "game/scenes/TestDriveScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "framework/GameNames.h"
#include "game/camera/FollowCamera.h"
#include "game/hud/RideHud.h"
#include "game/scenes/LeaveOnBack.h"
#include "game/scenes/SceneKit.h"
#include "game/vehicles/BikeBuilder.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The store can name any of the game's vehicles; the test drive has only the one bike.
constexpr int kMaxVehicles = 16;
// The sky at the horizon; the fog fades everything into it before the far plane, so the world
// has no visible edge.
const Color kHorizon{0.62f, 0.74f, 0.86f, 1.0f};
constexpr float kFarClip = 600.0f;
constexpr float kFogStart = 90.0f;
constexpr float kFogEnd = 520.0f;
// The drivable slab is a plateau above a plain that reaches the horizon.
constexpr float kSlabSide = 400.0f;
constexpr float kPlainDepth = 30.0f;

void BuildGround() {
  auto& ground = Kit::Ground({.size = {kSlabSide, kSlabSide}, .tileScale = kSlabSide / 10.0f});
  // Seen only: the plateau's cliff and the plain around it, far past the fog's end. The cliff's
  // top stays under the tiles.
  Kit::Prop({.name = "Cliff",
             .parent = &ground.transform(),
             .position = {0.0f, -kPlainDepth * 0.5f - 0.05f, 0.0f},
             .scale = {kSlabSide, kPlainDepth, kSlabSide},
             .color = Color(0.45f, 0.4f, 0.33f, 1.0f),
             .collider = false});
  Kit::Prop({.name = "Plain",
             .parent = &ground.transform(),
             .shape = Kit::Shape::Plane,
             .position = {0.0f, -kPlainDepth, 0.0f},
             .scale = {kFarClip * 0.8f, 1.0f, kFarClip * 0.8f},  // 4.8 km a side
             .color = Color(0.3f, 0.38f, 0.3f, 1.0f),
             .collider = false});

  // A road down the middle, lined by kerbs, with a kerb row across it to drive over.
  const Color road{0.22f, 0.22f, 0.24f, 1.0f};
  const Color kerb{0.75f, 0.75f, 0.72f, 1.0f};
  Kit::Prop({.name = "Road",
             .shape = Kit::Shape::Plane,
             .position = {0.0f, 0.005f, 60.0f},
             .scale = {1.2f, 1.0f, 20.0f},
             .color = road,
             .collider = false});
  for (float side : {-6.5f, 6.5f})
    Kit::Prop({.name = "Kerb", .position = {side, 0.125f, 60.0f}, .scale = {0.4f, 0.25f, 200.0f}, .color = kerb});
  Kit::Prop({.name = "KerbAcross", .position = {0.0f, 0.125f, 30.0f}, .scale = {12.6f, 0.25f, 0.4f}, .color = kerb});
  Kit::Prop({.name = "KerbAcross", .position = {0.0f, 0.15f, 45.0f}, .scale = {12.6f, 0.3f, 0.4f}, .color = kerb});

  // Ramps off the road: a gentle one and a steeper one, both low enough that the hover rays
  // still find the ground past their ends.
  const Color ramp{0.55f, 0.35f, 0.2f, 1.0f};
  Kit::Prop({.name = "RampGentle",
             .position = {-20.0f, 0.64f, 40.0f},
             .scale = {6.0f, 0.4f, 12.0f},
             .rotation = Quaternion::Euler(-8.0f, 0.0f, 0.0f),
             .color = ramp});
  Kit::Prop({.name = "RampSteep",
             .position = {20.0f, 0.84f, 40.0f},
             .scale = {6.0f, 0.4f, 8.0f},
             .rotation = Quaternion::Euler(-15.0f, 0.0f, 0.0f),
             .color = ramp});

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
  for (const Building& b : buildings)
    Kit::Prop({.name = "Building", .position = b.centre, .scale = b.size, .color = walls[i++ % 3]});

  // People on the "Characters" layer: the hover rays pass through them. Short enough for the
  // bike to pass over them.
  for (Vector3 at : {Vector3(-3.0f, 0.6f, 20.0f), Vector3(2.5f, 0.6f, 52.0f)})
    Kit::Prop({.name = "Pedestrian",
               .shape = Kit::Shape::Capsule,
               .position = at,
               .scale = {0.5f, 0.6f, 0.5f},
               .color = Color(0.2f, 0.35f, 0.8f, 1.0f),
               .layer = "Characters"});
}

}  // namespace

void BuildTestDriveScene() {
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = kHorizon;
  engine::RenderSettings::fogStartDistance = kFogStart;
  engine::RenderSettings::fogEndDistance = kFogEnd;

  Kit::Sun();
  BuildGround();

  const BikeSettings tuned;  // the tuned values and what each gives: game/vehicles/BikeBuilder.h
  GameObject& bike = BuildBike(tuned, {0.0f, 1.4f, 0.0f});

  auto& manager = GameObject::Create("BikeCheckPointsManager").AddComponent<BikeCheckPointsManager>();
  // The one bike stands in for every vehicle of the store, so the store's choice is kept; the
  // mode switch reads the same clamped index through the manager.
  manager.GameplayBikes.assign(kMaxVehicles, engine::Ref<GameObject>(bike));
  SavedProgress::SelectedPlayer(kMaxVehicles);

  auto& camera = Kit::Camera({.clearColor = kHorizon, .farClipPlane = kFarClip});
  auto& follow = camera.gameObject().AddComponent<FollowCamera>();
  follow.target = &bike.transform();
  follow.SnapToTarget();

  // The pads show while the player touches the screen; the HUD hides them while keys drive.
  auto& switcher = Kit::DrivingControls(Kit::Canvas({.followsShape = true}).transform());
  auto* recovery = bike.GetComponent<BikeRecovery>();
  recovery->switcher = &switcher;
  recovery->boundsHalfSize = engine::Vector2(kSlabSide, kSlabSide) * 0.5f;
  AddRideHud(bike, &switcher);

  GameObject::Create("LeaveOnBack").AddComponent<LeaveOnBack>();
}

void RegisterTestDriveScene() { engine::SceneManager::AddExtra(std::string(Scenes::TestDrive), BuildTestDriveScene); }

}  // namespace Vesk
