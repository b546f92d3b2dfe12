#pragma once

#include <span>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/HeliRotorController.h"
#include "gameplay/PressedKeyCode.h"

namespace Vesk {

/// Flight-mode driving of the bike, like a small rotorcraft: an engine force the player raises
/// and lowers lifts it, the stick tilts and pushes it, the turn keys and sideways stick yaw it.
class HelicopterController : public engine::Behaviour {
 public:
  /// Source of the command lists.
  engine::Ref<Vesk::ControlPanel> ControlPanel;
  /// The bike's own rigid body: lifted, pushed, turned and tilted.
  engine::Ref<engine::Rigidbody> HelicopterModel;
  /// Spins at engine force x 80.
  engine::Ref<HeliRotorController> MainRotorController;
  /// Spins at engine force x 40.
  engine::Ref<HeliRotorController> SubRotorController;

  /// Yaw strength and yaw smoothing rate.
  float TurnForce = 3.0f;
  /// Push along the nose per unit of forward stick, times the mass.
  float ForwardForce = 10.0f;
  /// Pitch in degrees at full forward or backward stick.
  float ForwardTiltForce = 20.0f;
  /// Roll in degrees per unit of sideways stick.
  float TurnTiltForce = 30.0f;
  /// World height at which the lift falls to zero.
  float EffectiveHeight = 100.0f;
  float turnTiltForcePercent = 1.5f;
  float turnForcePercent = 1.3f;
  float _engineForce = 0.0f;
  /// Stick: x sideways in -0.3..0.3, y forward in -1..1.
  engine::Vector2 hMove;
  /// Smoothed roll (x) and pitch (y) in degrees.
  engine::Vector2 hTilt;
  float hTurn = 0.0f;
  /// Set when the bike's collider starts any contact, cleared when any contact ends.
  bool IsOnGround = true;

  float EngineForce() const { return _engineForce; }
  /// Sets the rotors to 80 and 40 times `value`, then the force itself, unbounded.
  void SetEngineForce(float value);

  /// The control panel's commands of one physics step. Ignored while the component is disabled
  /// (ground mode, passenger stops): engine force, stick and turn keys all wait for flight.
  void OnKeyPressed(std::span<const PressedKeyCode> keys);
  void LiftProcess();
  void MoveProcess();
  void TiltProcess();

  HelicopterController() = default;
  HelicopterController(const HelicopterController& other) = default;

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace Vesk
