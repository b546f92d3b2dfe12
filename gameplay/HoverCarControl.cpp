#include "gameplay/HoverCarControl.h"

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/DebugDraw.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "gameplay/GroundProbe.h"

namespace Vesk {

namespace {
constexpr const char* kVerticalAxis = "Vertical";
constexpr const char* kHorizontalAxis = "Horizontal";
}  // namespace

void HoverCarControl::Start() {
  m_body = GetComponent<engine::Rigidbody>();
  m_layerMask = GroundLayers();
}

void HoverCarControl::Update() {
  m_currThrust = 0.0f;
  float v = engine::Input::GetAxis(kVerticalAxis);
  if (v > m_deadZone) {
    m_currThrust = v * m_forwardAcl;
  } else if (v < -m_deadZone) {
    m_currThrust = v * m_backwardAcl;
  }
  CurrentTurnAngle = 0.0f;
  float h = engine::Input::GetAxis(kHorizontalAxis);
  if (engine::Mathf::Abs(h) > m_deadZone) CurrentTurnAngle = h;
  // The collider overlay stands in for the editor's view.
  if (engine::Physics::debugDrawColliders()) OnDrawGizmos();
}

std::optional<engine::RaycastHit> HoverCarControl::CastHoverRay(const engine::Transform& point) const {
  // Past the bike's own hull: tilted, a high-side point stands over it.
  return GroundBelow(transform(), point.position(), m_StabilizedHoverHeight, m_layerMask);
}

engine::Vector3 HoverCarControl::HoverForce(const engine::Transform& point,
                                            std::optional<float> hitDistance) const {
  if (hitDistance)
    return engine::Vector3::Up() * (m_hoverForce * (1.0f - *hitDistance / m_StabilizedHoverHeight));
  // Off the ground a point at or above the origin is pulled along its own down, so a bike above
  // its rays sinks back. One below the origin (the bike tipped past ~40 degrees) is only pulled
  // straight down: along its own tilted up it held the bike aloft and against a ledge.
  if (transform().position().y <= point.position().y) return point.up() * -m_hoverForce;
  return engine::Vector3::Down() * m_hoverForce;
}

bool HoverCarControl::PushesThroughCentre(std::optional<float> hitDistance) { return !hitDistance; }

engine::Vector3 HoverCarControl::LeanSlide(float lift) const {
  const engine::Vector3 up = transform().up();
  return engine::Vector3(up.x, 0.0f, up.z) * lift;
}

engine::Vector3 HoverCarControl::DriveDirection(engine::Vector3 groundNormal) const {
  return engine::Vector3::ProjectOnPlane(transform().forward(), groundNormal).normalized();
}

void HoverCarControl::FixedUpdate() {
  engine::Rigidbody* body = m_body.get();
  if (!body) return;
  float lift = 0.0f;
  engine::Vector3 normals;
  for (const auto& ref : HoverPointsGameObjects) {
    engine::GameObject* go = ref.get();
    if (!go) continue;
    const engine::Transform& point = go->transform();
    const std::optional<engine::RaycastHit> hit = CastHoverRay(point);
    const std::optional<float> distance = hit ? std::optional<float>(hit->distance) : std::nullopt;
    engine::Vector3 force = HoverForce(point, distance);
    if (PushesThroughCentre(distance)) {
      body->AddForce(force);
      continue;
    }
    // The cushion resists the point's vertical speed: a fall from height is caught before the
    // hull meets the ground, a kerb does not toss the bike up, a rocking bike settles sooner.
    // It only ever pushes.
    force.y = engine::Mathf::Max(0.0f, force.y - m_hoverDamping * body->GetPointVelocity(point.position()).y);
    body->AddForceAtPosition(force, point.position());
    lift += force.y;
    // A grazed wall face is no slope to drive up.
    normals += hit->normal.y >= kSteepestGround ? hit->normal : engine::Vector3::Up();
  }
  if (lift > 0.0f) body->AddForce(LeanSlide(lift));
  if (m_currThrust != 0.0f) {
    const engine::Vector3 ground = normals.sqrMagnitude() > 0.0f ? normals.normalized() : engine::Vector3::Up();
    // Drawn by the nose (by the tail in reverse): against a wall the drive then meets
    // the hull's end in its own line and turns nothing, and a bike pitched off the ground
    // plane is drawn back into it.
    const float reach = m_currThrust > 0.0f ? m_driveReach : -m_driveReach;
    body->AddForceAtPosition(DriveDirection(ground) * m_currThrust,
                             body->worldCenterOfMass() + transform().forward() * reach);
  }
  if (CurrentTurnAngle != 0.0f)
    body->AddRelativeTorque(engine::Vector3(0.0f, CurrentTurnAngle * m_turnStrength, 0.0f));
}

void HoverCarControl::OnDrawGizmos() const {
  for (const auto& ref : HoverPointsGameObjects) {
    engine::GameObject* go = ref.get();
    if (!go) continue;
    engine::Vector3 from = go->transform().position();
    auto hit = engine::Physics::Raycast(from, engine::Vector3::Down(), m_StabilizedHoverHeight, m_layerMask);
    if (hit) {
      engine::DebugDraw::Line(from, hit->point, engine::Color::Green());
      engine::DebugDraw::WireSphere(hit->point, 0.5f, engine::Color::Green());
    } else {
      engine::DebugDraw::Line(from, from - engine::Vector3::Up() * m_StabilizedHoverHeight,
                              engine::Color::Red());
    }
  }
}

}  // namespace Vesk
