/*
 * Holds a body's settings, motion and queued forces, and passes them to the physics world. While
 * m_proxy is set, velocities are read from and written to the Bullet body; without it, the
 * component's own fields stand in. Setters store the value first and then call SettingsChanged,
 * which has the world update the body from the component. Forces and torques are not given to
 * Bullet here but summed by kind in m_pending, so several calls add up.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "physics/BulletMath.h"
#include "physics/PhysicsWorldImpl.h"
#include "physics/Proxies.h"

namespace engine {

namespace {

// Null when there is no engine or no physics world, so a component that outlives either can skip
// its unregistering.
detail::PhysicsWorldImpl* ExistingWorld() {
  Engine* engine = Engine::CurrentOrNull();
  PhysicsWorld* world = engine ? engine->FindSubsystem<PhysicsWorld>() : nullptr;
  return world ? &world->impl() : nullptr;
}

// Falls back to a plain name when gameObject() throws, so that building a warning cannot itself
// fail.
std::string Owner(const Rigidbody& rb) {
  try {
    return "Rigidbody on '" + rb.gameObject().name + "'";
  } catch (const std::logic_error&) {
    return "Rigidbody";
  }
}

}  // namespace

// Copies settings only. The proxy, velocities and pending forces keep their defaults, so two
// components never share one registration.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      m_mass(other.m_mass),
      m_drag(other.m_drag),
      m_angularDrag(other.m_angularDrag),
      m_friction(other.m_friction),
      m_useGravity(other.m_useGravity),
      m_isKinematic(other.m_isKinematic),
      m_autoCenterOfMass(other.m_autoCenterOfMass),
      m_constraints(other.m_constraints),
      m_centerOfMass(other.m_centerOfMass) {}

Rigidbody::~Rigidbody() {
  if (m_proxy)
    if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { Engine::Current().GetSubsystem<PhysicsWorld>().impl().AddBody(*this); }

// Motion and queued forces are dropped, so a body enabled again does not resume its old movement.
void Rigidbody::OnDisable() {
  if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->RemoveBody(*this);
  m_velocity = Vector3::Zero();
  m_angularVelocity = Vector3::Zero();
  m_pending = {};
}

// Without a proxy there is nothing to update: the changed field is already stored.
void Rigidbody::SettingsChanged() {
  if (!m_proxy) return;
  if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->UpdateBody(*this);
}

void Rigidbody::SetMass(float mass) {
  // NaN compares false with everything, so the sign test alone would let it through. The old mass
  // stays, which keeps the division in AddLinear valid.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    Log::Warning(Owner(*this) + ": mass " + std::to_string(mass) + " is not a positive number; kept " +
                 std::to_string(m_mass));
    return;
  }
  if (mass == m_mass) return;
  m_mass = mass;
  SettingsChanged();
}

namespace {

// The owner's name is built only for the warning: a mode switch sets the drag mid-ride.
float SanitisedDrag(float value, const Rigidbody& owner, const char* what) {
  // A bad value becomes 0 rather than leaving the old one in place, unlike SetMass.
  if (std::isfinite(value) && value >= 0.0f) return value;
  Log::Warning(Owner(owner) + ": " + what + " must be finite and not negative; using 0");
  return 0.0f;
}

}  // namespace

// Neither drag setter calls SettingsChanged, so changing drag does not trigger UpdateBody.
void Rigidbody::SetDrag(float drag) { m_drag = SanitisedDrag(drag, *this, "drag"); }

void Rigidbody::SetAngularDrag(float drag) {
  m_angularDrag = SanitisedDrag(drag, *this, "angular drag");
}

void Rigidbody::SetFriction(float friction) {
  const float value = SanitisedDrag(friction, *this, "friction");
  // Compares the sanitised value, so -1 on a body with friction 0 warns but updates nothing.
  if (value == m_friction) return;
  m_friction = value;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
  if (m_useGravity == value) return;
  m_useGravity = value;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
  if (m_isKinematic == value) return;
  m_isKinematic = value;
  // Forces queued in one mode must not act after the switch to the other.
  m_pending = {};
  SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (m_constraints == constraints) return;
  m_constraints = constraints;
  SettingsChanged();
}

Vector3 Rigidbody::velocity() const {
  return m_proxy ? detail::FromBt(m_proxy->body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!detail::IsFinite(velocity)) {
    Log::Warning(Owner(*this) + ": non-finite velocity ignored");
    return;
  }
  if (!m_proxy) {
    m_velocity = velocity;
  } else if (!m_isKinematic) {
    // The factor scales each axis: with (1, 0, 1), a velocity of (3, 5, 2) becomes (3, 0, 2). On a
    // registered kinematic body the call does nothing.
    m_proxy->body->setLinearVelocity(detail::ToBt(velocity) * m_proxy->body->getLinearFactor());
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return m_proxy ? detail::FromBt(m_proxy->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (!detail::IsFinite(velocity)) {
    Log::Warning(Owner(*this) + ": non-finite angular velocity ignored");
    return;
  }
  if (!m_proxy) {
    m_angularVelocity = velocity;
  } else if (!m_isKinematic) {
    m_proxy->body->setAngularVelocity(detail::ToBt(velocity) * m_proxy->body->getAngularFactor());
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Linear velocity plus spin times lever arm: spinning at (0, 2, 0), a point at (1, 0, 0) from
  // the centre of mass gains (0, 0, -2).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::centerOfMass() const {
  if (!m_autoCenterOfMass || !m_proxy) return m_centerOfMass;
  const Vector3 scale = transform().lossyScale();
  const Vector3 com = detail::FromBt(m_proxy->com);
  // The proxy's com is in world units, so the scale is divided out: 3 at scale 2 gives 1.5. An
  // axis of zero scale yields 0 instead of infinity.
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(com.x, scale.x), div(com.y, scale.y), div(com.z, scale.z)};
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!detail::IsFinite(local)) {
    Log::Warning(Owner(*this) + ": non-finite centre of mass ignored");
    return;
  }
  m_autoCenterOfMass = false;
  m_centerOfMass = local;
  SettingsChanged();
}

void Rigidbody::ResetCenterOfMass() {
  m_autoCenterOfMass = true;
  // Zero is also what centerOfMass() reports until a proxy supplies the computed centre.
  m_centerOfMass = Vector3::Zero();
  SettingsChanged();
}

// The proxy's com already includes scale, so only rotation and position are applied to it; the
// unscaled local setting needs the full transform.
Vector3 Rigidbody::worldCenterOfMass() const {
  const Transform& t = transform();
  // From the transform rather than the simulation, so a teleport since the last step counts.
  if (m_proxy) return t.position() + t.rotation() * detail::FromBt(m_proxy->com);
  return t.TransformPoint(m_centerOfMass);
}

// Unregistered and kinematic bodies refuse input before the finite test, so they never warn. The
// warning is given once per component, as bad input may recur every frame.
bool Rigidbody::AcceptForce(Vector3 v) {
  if (!m_proxy || m_isKinematic) return false;
  if (detail::IsFinite(v)) return true;
  if (!m_warnedBadForce) {
    Log::Warning(Owner(*this) + ": non-finite force or torque ignored");
    m_warnedBadForce = true;
  }
  return false;
}

void Rigidbody::AddLinear(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: m_pending.force += force; break;
    case ForceMode::Acceleration: m_pending.acceleration += force; break;
    // Divided by the mass at the time of the call: an impulse of 10 on mass 2 adds 5, and a later
    // SetMass does not alter it.
    case ForceMode::Impulse: m_pending.velocityChange += force / m_mass; break;
    case ForceMode::VelocityChange: m_pending.velocityChange += force; break;
  }
  m_pending.any = true;
}

void Rigidbody::AddAngular(Vector3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: m_pending.torque += torque; break;
    case ForceMode::Acceleration: m_pending.angularAcceleration += torque; break;
    // Kept apart from the velocity change, since turning it into one takes the inertia, which is
    // not at hand here.
    case ForceMode::Impulse: m_pending.angularImpulse += torque; break;
    case ForceMode::VelocityChange: m_pending.angularVelocityChange += torque; break;
  }
  m_pending.any = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (AcceptForce(force)) AddLinear(force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  if (AcceptForce(force)) AddLinear(transform().rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  // Both vectors are checked before anything is queued, so a bad position cannot leave the linear
  // part applied alone.
  if (!AcceptForce(force) || !AcceptForce(position)) return;
  // The turning part goes through the inertia, so mass-free modes become their massed twins.
  if (mode == ForceMode::Acceleration) {
    force *= m_mass;
    mode = ForceMode::Force;
  } else if (mode == ForceMode::VelocityChange) {
    // AddLinear divides by the mass again, so the linear change comes out as requested while the
    // torque below gets the massed value.
    force *= m_mass;
    mode = ForceMode::Impulse;
  }
  AddLinear(force, mode);
  // A force through the centre of mass has no lever arm and adds no torque; (0, 0, 10) applied at
  // (1, 0, 0) from it gives (0, -10, 0).
  AddAngular(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (AcceptForce(torque)) AddAngular(torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  // Rotated at the time of the call, so turning the object afterwards does not redirect a queued
  // torque.
  if (AcceptForce(torque)) AddAngular(transform().rotation() * torque, mode);
}

}  // namespace engine
