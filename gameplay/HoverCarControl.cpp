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

std::optional<float> HoverCarControl::CastHoverRay(const engine::Transform& point) const {
  // Past the bike's own hull: tilted, a high-side point stands over it.
  auto hit = GroundBelow(transform(), point.position(), m_StabilizedHoverHeight, m_layerMask);
  if (!hit) return std::nullopt;
  return hit->distance;
}

engine::Vector3 HoverCarControl::HoverForce(const engine::Transform& point,
                                            std::optional<float> hitDistance) const {
  if (hitDistance)
    return engine::Vector3::Up() * (m_hoverForce * (1.0f - *hitDistance / m_StabilizedHoverHeight));
  // Off the ground a point at or above the origin is pulled along its own down, so a bike above
  // its rays sinks back. One below the origin (the bike tipped past ~40 degrees) is only pulled
  // straight down: pushed along its own tilted up, it held the bike aloft and against a ledge.
  if (!PushesThroughCentre(point, hitDistance)) return point.up() * -m_hoverForce;
  return engine::Vector3::Down() * m_hoverForce;
}

bool HoverCarControl::PushesThroughCentre(const engine::Transform& point, std::optional<float> hitDistance) const {
  return !hitDistance && transform().position().y > point.position().y;
}

void HoverCarControl::FixedUpdate() {
  engine::Rigidbody* body = m_body.get();
  if (!body) return;
  for (const auto& ref : HoverPointsGameObjects) {
    engine::GameObject* go = ref.get();
    if (!go) continue;
    const engine::Transform& point = go->transform();
    std::optional<float> hit = CastHoverRay(point);
    // Through the centre of mass: pulled down at the point, a tilted bike would tip further.
    if (PushesThroughCentre(point, hit))
      body->AddForce(HoverForce(point, hit));
    else
      body->AddForceAtPosition(HoverForce(point, hit), point.position());
  }
  if (m_currThrust != 0.0f) body->AddForce(transform().forward() * m_currThrust);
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
