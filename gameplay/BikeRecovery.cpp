/*
 * Keeps a spot to fall back on and uses it to set the bike upright again. Start seeds that spot,
 * and physics steps renew it while the bike rides level over wide ground. The reset key prefers
 * the ground right below the bike, while leaving the world goes back to the kept spot. Both ways
 * end in PlaceOnGround, which also restores ground mode. Start has to run first, since it sets the
 * ray mask that the later ground searches share.
 */
#include "gameplay/BikeRecovery.h"

#include <cmath>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GroundProbe.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace Vesk {

namespace {

using engine::Vector3;

// A safe spot is looked for five times a second: five rays each time.
constexpr int kStepsBetweenChecks = 10;
// Upright within 10 degrees and close to the ground: the bike is riding, not tumbling.
const float kSafeUp = std::cos(10.0f * engine::Mathf::kDeg2Rad);
constexpr float kSafeRaySlack = 1.5f;
constexpr float kFlatNormal = 0.9f;
// Slower than this the bike faces where its nose points rather than where it drifts.
constexpr float kTravelSpeed = 1.0f;
constexpr float kGroundSearch = 1000.0f;

// With x before z the angle is 0 along +z and 90 along +x, which is the yaw that PlaceOnGround
// passes to Euler.
float HeadingOf(Vector3 v) { return std::atan2(v.x, v.z) * engine::Mathf::kRad2Deg; }

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void BikeRecovery::Start() {
  m_rayMask = GroundLayers();
  const Vector3 p = transform().position();
  auto hit = GroundBelow(transform(), p, kGroundSearch, m_rayMask);
  m_safeGround = hit ? hit->point : p - Vector3::Up() * restHeight;
  m_safeHeading = HeadingOf(transform().forward());
}

void BikeRecovery::Update() {
  if (engine::Input::GetKeyDown(resetKey)) ResetHere();
}

void BikeRecovery::FixedUpdate() {
  const Vector3 p = transform().position();
  if (p.y < fallHeight || !InBounds(p)) {
    ReturnToSafeGround();
    return;
  }
  if (--m_stepsToCheck > 0) return;
  m_stepsToCheck = kStepsBetweenChecks;
  RememberSafeGround();
}

bool BikeRecovery::InBounds(Vector3 p) const {
  if (boundsHalfSize.x > 0.0f && engine::Mathf::Abs(p.x - boundsCentre.x) > boundsHalfSize.x) return false;
  if (boundsHalfSize.y > 0.0f && engine::Mathf::Abs(p.z - boundsCentre.z) > boundsHalfSize.y) return false;
  return true;
}

bool BikeRecovery::InGroundMode() const {
  const auto* hover = GetComponent<HoverCarControl>();
  return hover && hover->enabled();
}

void BikeRecovery::RememberSafeGround() {
  const engine::Transform& t = transform();
  if (!InGroundMode() || t.up().y < kSafeUp) return;
  const Vector3 p = t.position();
  // With the default rest height of 1.35 the rays reach 2.85 down, so a bike higher than that
  // above the ground records nothing.
  const float reach = restHeight + kSafeRaySlack;
  auto centre = GroundBelow(t, p, reach, m_rayMask);
  if (!centre || centre->normal.y < kFlatNormal) return;
  const float m = safeMargin;
  // All four corners must have ground and lie in bounds; one miss keeps the previous spot. The
  // default margin of 4 puts them about 5.7 metres out, along world axes whatever the heading.
  for (Vector3 side : {Vector3(m, 0.0f, m), Vector3(-m, 0.0f, m), Vector3(m, 0.0f, -m), Vector3(-m, 0.0f, -m)})
    if (!GroundBelow(t, p + side, reach, m_rayMask) || !InBounds(p + side)) return;
  m_safeGround = centre->point;
  m_safeHeading = HeadingOf(t.forward());
}

void BikeRecovery::ResetHere() {
  const engine::Transform& t = transform();
  const auto* body = GetComponent<engine::Rigidbody>();
  Vector3 travel = body ? Flat(body->velocity()) : Vector3();
  if (travel.magnitude() < kTravelSpeed) travel = Flat(t.forward());
  // A nose pointing straight up or down leaves almost no flat part, so its angle would be
  // arbitrary and the remembered heading is used.
  const float heading = travel.magnitude() > 0.1f ? HeadingOf(travel) : m_safeHeading;
  // Starting half a metre up still finds the surface when the bike's origin has sunk slightly into
  // it.
  auto ground = GroundBelow(t, t.position() + Vector3::Up() * 0.5f, kGroundSearch, m_rayMask);
  if (!ground) {
    ReturnToSafeGround();
    return;
  }
  PlaceOnGround(ground->point, heading);
}

void BikeRecovery::ReturnToSafeGround() { PlaceOnGround(m_safeGround, m_safeHeading); }

void BikeRecovery::PlaceOnGround(Vector3 ground, float heading) {
  transform().SetPositionAndRotation(ground + Vector3::Up() * restHeight,
                                     engine::Quaternion::Euler(0.0f, heading, 0.0f));
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(Vector3());
    body->SetAngularVelocity(Vector3());
  }
  // SwitchControl flips the mode, so calling it in ground mode would send the bike flying.
  if (auto* s = switcher.get(); s && !s->isHoverBikeController) s->SwitchControl();
  // A later take-off starts from a centred stick, not from the tilt the bike had.
  if (auto* heli = GetComponent<HelicopterController>()) {
    heli->hMove = {};
    heli->hTilt = {};
    heli->hTurn = 0.0f;
  }
  engine::Physics::SyncTransforms();
}

}  // namespace Vesk
