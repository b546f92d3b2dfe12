/*
 * Assembles a complete hover bike from a BikeSettings: visible parts first, then rotors, rigid
 * body and collider, then the components that drive it. The root stays inactive until all of them
 * are created and wired. Order matters among the components, since recovery is added before the
 * controllers and the control panel before the flight model. The flight model is linked to the
 * body, rotors and panel made earlier, so those must exist first.
 */
#include "game/vehicles/BikeBuilder.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/GroundShadow.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/HeliRotorController.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace Vesk {

namespace {

constexpr const char* kPlayerTag = "Player";

// Position and scale are local to the parent. It adds a renderer but no collider, so a part made
// here is for looks only.
engine::GameObject& Part(const char* name, engine::Transform& parent,
                         std::shared_ptr<const engine::Mesh> mesh, engine::Vector3 position,
                         engine::Vector3 scale, engine::Color color) {
  auto& go = engine::GameObject::Create(name, &parent);
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalScale(scale);
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return go;
}

}  // namespace

engine::GameObject& BuildBike(const BikeSettings& s, engine::Vector3 position, engine::Quaternion rotation) {
  auto& bike = engine::GameObject::Create("HoverBike");
  // Built inactive so that every component is created with its scene values in place.
  bike.SetActive(false);
  bike.SetTag(kPlayerTag);
  bike.transform().SetPositionAndRotation(position, rotation);
  engine::Transform& root = bike.transform();

  const engine::Vector3 hull = s.bodySize;
  // The bike's origin is the underside of the hull, so the hull's centre lies half its height up:
  // 0.3 m for the default 0.6 m body.
  const engine::Vector3 hullCentre{0.0f, hull.y * 0.5f, 0.0f};
  Part("Hull", root, engine::Mesh::Box(), hullCentre, hull, s.hullColor);
  Part("Seat", root, engine::Mesh::Box(), hullCentre + engine::Vector3(0.0f, hull.y * 0.5f + 0.08f, -0.3f),
       {hull.x * 0.6f, 0.16f, hull.z * 0.4f}, s.trimColor);
  Part("Nose", root, engine::Mesh::Sphere(), hullCentre + engine::Vector3(0.0f, 0.05f, hull.z * 0.5f),
       {hull.x * 0.8f, hull.y * 0.8f, 0.6f}, s.hullColor);
  Part("Mast", root, engine::Mesh::Cylinder(), {0.0f, hullCentre.y + hull.y * 0.5f + 0.25f, 0.15f},
       {0.08f, 0.25f, 0.08f}, s.trimColor);

  auto& shadow = Part("Shadow", root, engine::Mesh::Plane(), {}, {0.1f, 1.0f, 0.1f},
                      engine::Color(0.02f, 0.03f, 0.04f, 0.5f));
  shadow.GetComponent<engine::MeshRenderer>()->surface = engine::MeshRenderer::Surface::SoftShadow;
  auto& cast = shadow.AddComponent<GroundShadow>();
  // The shadow is sized from the hull, somewhat larger than it: 1.53 m by 2.64 m for the default
  // 0.9 by 2.2 m body.
  cast.width = hull.x * 1.7f;
  cast.length = hull.z * 1.2f;

  std::vector<engine::Ref<engine::GameObject>> points;
  // Signs for x and z: the two points at the nose (+z) come first, then the two at the tail. With
  // the defaults, HoverPoint0 is at (-0.7, 0.6, 1.0).
  const float sides[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    engine::Vector3 at{sides[i][0] * s.hoverPointHalfWidth, s.hoverPointHeight,
                       sides[i][1] * s.hoverPointHalfLength};
    // The point itself stays unscaled and sits exactly at the set height; the pod is a scaled
    // child, raised a little, so its shape does not affect the point.
    auto& point = engine::GameObject::Create("HoverPoint" + std::to_string(i), &root);
    point.transform().SetLocalPosition(at);
    Part("Pod", point.transform(), engine::Mesh::Cylinder(), {0.0f, 0.06f, 0.0f}, {0.28f, 0.06f, 0.28f},
         s.trimColor);
    points.emplace_back(point);
  }
  // Struts carrying the pods, one across the hull at each end.
  for (float end : {1.0f, -1.0f})
    Part("Outrigger", root, engine::Mesh::Box(),
         {0.0f, s.hoverPointHeight - 0.04f, end * s.hoverPointHalfLength},
         {2.0f * s.hoverPointHalfWidth + 0.2f, 0.07f, 0.16f}, s.trimColor);

  // The controller goes on an unscaled pivot with the blade as its child. The blade is thinnest
  // along Y, so turning about that axis sweeps a flat disc; the tail blade is thinnest along X for
  // the same reason.
  auto& mainRotorGo = engine::GameObject::Create("MainRotor", &root);
  mainRotorGo.transform().SetLocalPosition({0.0f, hullCentre.y + hull.y * 0.5f + 0.52f, 0.15f});
  Part("Blade", mainRotorGo.transform(), engine::Mesh::Box(), {}, {2.6f, 0.03f, 0.14f}, s.trimColor);
  auto& mainRotor = mainRotorGo.AddComponent<HeliRotorController>();
  mainRotor.RotateAxis = HeliRotorController::Axis::Y;

  auto& tailRotorGo = engine::GameObject::Create("TailRotor", &root);
  // Just outside the hull's +x side at the tail: x 0.5, y 0.4, z -1.1 with the defaults.
  tailRotorGo.transform().SetLocalPosition({hull.x * 0.5f + 0.05f, hullCentre.y + 0.1f, -hull.z * 0.5f});
  Part("Blade", tailRotorGo.transform(), engine::Mesh::Box(), {}, {0.03f, 0.7f, 0.1f}, s.trimColor);
  auto& tailRotor = tailRotorGo.AddComponent<HeliRotorController>();
  tailRotor.RotateAxis = HeliRotorController::Axis::X;

  auto& body = bike.AddComponent<engine::Rigidbody>();
  body.SetMass(s.mass);
  body.SetDrag(s.drag);
  body.SetAngularDrag(s.angularDrag);
  body.SetCenterOfMass({0.0f, s.centerOfMassHeight, 0.0f});
  // The box has the same centre and size as the Hull mesh, so the two must change together. Seat,
  // nose, mast, pods and struts get no collider here.
  auto& collider = bike.AddComponent<engine::BoxCollider>();
  collider.SetCenter(hullCentre);
  collider.SetSize(hull);

  // Ahead of both controllers: a bike put back in a physics step gets their forces for its new
  // place, not those of the place it fell from.
  bike.AddComponent<BikeRecovery>().restHeight = s.RestHeight();

  auto& hover = bike.AddComponent<HoverCarControl>();
  // The values are copied one by one, so changing the settings object after the build has no
  // effect on this bike.
  hover.m_deadZone = s.deadZone;
  hover.m_hoverForce = s.hoverForce;
  hover.m_StabilizedHoverHeight = s.hoverHeight;
  hover.m_hoverDamping = s.hoverDamping;
  hover.HoverPointsGameObjects = points;
  hover.m_forwardAcl = s.forwardAcl;
  hover.m_backwardAcl = s.backwardAcl;
  hover.m_driveReach = s.driveReach;
  hover.m_turnStrength = s.turnStrength;

  // The panel reports before the flight model steps, so a command acts in the step it is held.
  auto& panel = bike.AddComponent<ControlPanel>();
  auto& heli = bike.AddComponent<HelicopterController>();
  heli.ControlPanel = &panel;
  heli.HelicopterModel = &body;
  heli.MainRotorController = &mainRotor;
  heli.SubRotorController = &tailRotor;
  heli.IsOnGround = s.isOnGround;
  heli.ForwardForce = s.flightForwardForce;
  // Both controllers exist from the start, but only the hover one is left enabled, so the bike
  // begins in ground mode.
  heli.SetEnabled(false);

  // Must stay last: anything set after this would reach components that are already active.
  bike.SetActive(true);
  return bike;
}

}  // namespace Vesk
