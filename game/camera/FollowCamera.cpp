#include "game/camera/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Vesk {

namespace {

// Below this much horizontal nose (pointing almost straight up or down) the heading is kept.
constexpr float kMinFlatNose = 0.1f;
// A boom raised past a wall: tried in this many steps up to this elevation (radians, 80 degrees).
constexpr int kRaiseSteps = 3;
constexpr float kHighestBoom = 1.396f;

float CatchUp(float rate, float dt) { return 1.0f - engine::Mathf::Exp(-rate * dt); }

}  // namespace

void FollowCamera::SnapToTarget() {
  if (engine::Transform* t = target.get()) Place(*t, 0.0f, true);
}

void FollowCamera::LateUpdate() {
  if (engine::Transform* t = target.get()) Place(*t, engine::Time::DeltaTime(), false);
}

void FollowCamera::Place(const engine::Transform& t, float dt, bool snap) {
  using engine::Vector3;
  if (m_bodyOf != &t) {
    m_bodyOf = &t;
    m_body = t.gameObject().GetComponent<engine::Rigidbody>();
  }

  const Vector3 nose = t.forward();
  if (std::sqrt(nose.x * nose.x + nose.z * nose.z) > kMinFlatNose) {
    const float wanted = std::atan2(nose.x, nose.z) * engine::Mathf::kRad2Deg;
    m_yaw = snap ? wanted : engine::Mathf::LerpAngle(m_yaw, wanted, CatchUp(headingDamping, dt));
  }
  const float yaw = m_yaw * engine::Mathf::kDeg2Rad;
  const Vector3 behind{-std::sin(yaw), 0.0f, -std::cos(yaw)};

  const engine::Rigidbody* body = m_body.get();
  const Vector3 wantedLead = body ? Vector3::ClampMagnitude(body->velocity() * leadTime, maxLead) : Vector3::Zero();
  m_lead = snap ? wantedLead : Vector3::Lerp(m_lead, wantedLead, CatchUp(leadDamping, dt));

  // The boom runs from the target's origin, which lies on or in its own collider: the sweep
  // passes out of what it starts in, so the target never blocks its own camera.
  const Vector3 anchor = t.position();
  const float full = std::sqrt(distance * distance + height * height);
  const float level = std::atan2(height, distance);
  const auto sweep = [&](float elevation) {
    const Vector3 along = behind * std::cos(elevation) + Vector3::Up() * std::sin(elevation);
    auto hit = engine::Physics::SphereCast(anchor, collisionRadius, along, full, collisionMask);
    return hit ? hit->distance : full;
  };
  // A wall close behind: swing the boom up over the target until it is long enough to show the
  // whole target, rather than pull in to a close-up of its tail.
  float wanted = level;
  float room = sweep(level);
  for (int i = 1; room < minDistance && i <= kRaiseSteps; ++i) {
    const float elevation = level + (kHighestBoom - level) * static_cast<float>(i) / kRaiseSteps;
    const float r = sweep(elevation);
    if (r > room) {
      room = r;
      wanted = elevation;
    }
  }
  // Eased both ways (quicker up); the eased boom is swept again where it lies in between.
  const float rate = wanted > m_elevation ? raiseDamping : pullOutDamping;
  m_elevation = snap || m_elevation < 0.0f ? wanted : engine::Mathf::Lerp(m_elevation, wanted, CatchUp(rate, dt));
  const float allowed = m_elevation == wanted ? room : sweep(m_elevation);
  const Vector3 along = behind * std::cos(m_elevation) + Vector3::Up() * std::sin(m_elevation);
  m_boom = snap || m_boom < 0.0f || allowed < m_boom ? allowed
                                                     : engine::Mathf::Lerp(m_boom, allowed, CatchUp(pullOutDamping, dt));
  const Vector3 position = anchor + along * m_boom;

  // Pulled in close, the lead shrinks with the boom so the target stays in the middle.
  const float near = m_boom / full;
  const Vector3 look = anchor + Vector3::Up() * (lookHeight * near) + m_lead * near - position;
  transform().SetPosition(position);
  // Straight down or up there is no heading to keep level with: keep the last rotation.
  if (look.x * look.x + look.z * look.z > 1e-6f * look.sqrMagnitude())
    transform().SetRotation(engine::Quaternion::LookRotation(look, Vector3::Up()));
}

}  // namespace Vesk
