#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
struct BodyProxy;
}  // namespace detail

/// How a force or torque is applied.
enum class ForceMode : std::uint8_t {
  Force,           // continuous: force / mass over the step (newtons)
  Acceleration,    // continuous, ignoring mass (m/s^2)
  Impulse,         // at once: impulse / mass (newton seconds)
  VelocityChange,  // at once, ignoring mass (m/s)
};

/// Axes the simulation may not move or turn the body along (world axes).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
         static_cast<std::uint32_t>(flag);
}

/// A simulated body. The colliders on its object and on descendants without a nearer body
/// form its shape. Drag is applied after each step as v *= 1 / (1 + drag * dt), and the same
/// for angular velocity with `angularDrag`. Dynamic bodies never fall asleep.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  /// Copies the settings, not the motion or pending forces.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  /// Kilograms. Values that are not positive and finite log a warning and are ignored.
  float mass() const { return m_mass; }
  void SetMass(float mass);
  /// Per second; negative or non-finite values log a warning and become 0.
  float drag() const { return m_drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag);
  /// Surface friction of the body's colliders; a contact takes the product of both sides'
  /// values (0.5 each by default). Negative or non-finite values log a warning and become 0.
  float friction() const { return m_friction; }
  void SetFriction(float friction);
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool value);
  /// A kinematic body follows its transform, pushes dynamic bodies and takes no forces.
  bool isKinematic() const { return m_isKinematic; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return m_constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  /// World metres per second.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  /// World radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  /// Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  /// In the object's local space. Computed from the solid colliders (volume weighted) until set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  /// Forces accumulate until the next physics step and are cleared after it. A body that is
  /// not simulated (inactive, or kinematic) ignores them.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// Also turns the body by (position - worldCenterOfMass) x force.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// Torque in the body's own frame.
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorldImpl;

  /// Forces waiting for the next step, by how they enter it.
  struct Pending {
    Vector3 force;         // newtons, integrated over the step
    Vector3 torque;        // newton metres, integrated over the step
    Vector3 acceleration;  // m/s^2 over the step
    Vector3 angularAcceleration;
    Vector3 velocityChange;  // m/s, includes impulse / mass
    Vector3 angularImpulse;  // N m s, through the inertia
    Vector3 angularVelocityChange;
    bool any = false;
  };

  bool AcceptForce(Vector3 v);
  void AddLinear(Vector3 force, ForceMode mode);
  void AddAngular(Vector3 torque, ForceMode mode);
  void SettingsChanged();

  detail::BodyProxy* m_proxy = nullptr;
  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  float m_friction = 0.5f;
  bool m_useGravity = true;
  bool m_isKinematic = false;
  bool m_autoCenterOfMass = true;
  bool m_warnedBadForce = false;
  RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
  Vector3 m_centerOfMass;
  // Motion kept while the body is not in the world, applied when it enters.
  Vector3 m_velocity;
  Vector3 m_angularVelocity;
  Pending m_pending;
};

}  // namespace engine
