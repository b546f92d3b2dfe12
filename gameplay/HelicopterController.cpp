/*
 * Turns key commands into forces on the bike's rigid body. The panel's event reaches OnKeyPressed,
 * which changes the engine force and the stick in hMove; physics steps read both for lift, push,
 * yaw and tilt. Start must subscribe before keys have an effect, and the contact callbacks set the
 * flag that blocks stick and turn keys on the ground. Lift and push are multiplied by the mass, so
 * the same input gives the same acceleration at a different mass.
 */
#include "gameplay/HelicopterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Vesk {

namespace {
constexpr float kMainRotorRatio = 80.0f;
constexpr float kSubRotorRatio = 40.0f;
constexpr float kSpeedUpStep = 1.4f;
constexpr float kSpeedDownStep = 5.99f;
constexpr float kStickX = 0.3f;
constexpr float kStickY = 1.0f;

using engine::Mathf;

// The return-to-centre step: one step duration back towards 0, none at 0.
float TowardsZero(float v, float s) { return v > 0.0f ? -s : (v < 0.0f ? s : 0.0f); }
}  // namespace

void HelicopterController::SetEngineForce(float value) {
  if (auto* rotor = MainRotorController.get()) rotor->SetRotarSpeed(value * kMainRotorRatio);
  if (auto* rotor = SubRotorController.get()) rotor->SetRotarSpeed(value * kSubRotorRatio);
  _engineForce = value;
}

void HelicopterController::Start() {
  if (EffectiveHeight <= 0.0f)
    engine::Log::Warning("HelicopterController: EffectiveHeight must be above 0; the bike gets no lift");
  if (auto* panel = ControlPanel.get()) {
    panel->KeyPressed.Add(engine::Delegate<void(std::span<const PressedKeyCode>)>::Bind(
        this, &HelicopterController::OnKeyPressed));
  }
}

void HelicopterController::OnKeyPressed(std::span<const PressedKeyCode> keys) {
  // The panel keeps reporting in ground mode; a switched-off flight model must not bank engine
  // force for the next take-off, nor spin the hovering bike with the turn keys.
  if (!isActiveAndEnabled()) return;
  const float s = engine::Time::FixedDeltaTime();
  // These are changes for one step, by default back to centre; a held key replaces them. Since a
  // step adds its own duration, full forward stick takes one second and the sideways limit 0.3 s.
  float dy = TowardsZero(hMove.y, s);
  float dx = TowardsZero(hMove.x, s);
  for (PressedKeyCode key : keys) {
    switch (key) {
      case PressedKeyCode::SpeedUpPressed: SetEngineForce(EngineForce() + kSpeedUpStep); break;
      case PressedKeyCode::SpeedDownPressed:
        // The step can pass zero: 3 minus 5.99 gives -2.99, which the next line lifts back to 0 so
        // the engine does not pull the bike down.
        SetEngineForce(EngineForce() - kSpeedDownStep);
        if (EngineForce() < 0.0f) SetEngineForce(0.0f);
        break;
      default:
        // On the ground only the engine keys act; the stick goes on returning to centre.
        if (IsOnGround) break;
        switch (key) {
          case PressedKeyCode::ForwardPressed: dy = s; break;
          case PressedKeyCode::BackPressed: dy = -s; break;
          case PressedKeyCode::LeftPressed: dx = -s; break;
          case PressedKeyCode::RightPressed: dx = s; break;
          case PressedKeyCode::TurnLeftPressed:
          case PressedKeyCode::TurnRightPressed: {
            if (auto* body = HelicopterModel.get()) {
              float sign = key == PressedKeyCode::TurnLeftPressed ? -1.0f : 1.0f;
              // Forward or backward stick weakens the turn: by default the factor is 1.3 at
              // centre, 0.8 at half stick and 0.3 at full.
              float torque = sign * (turnForcePercent - Mathf::Abs(hMove.y)) * body->mass();
              body->AddRelativeTorque(engine::Vector3(0.0f, torque, 0.0f));
            }
            break;
          }
          default: break;
        }
    }
  }
  hMove.x = Mathf::Clamp(hMove.x + dx, -kStickX, kStickX);
  hMove.y = Mathf::Clamp(hMove.y + dy, -kStickY, kStickY);
}

void HelicopterController::FixedUpdate() {
  LiftProcess();
  MoveProcess();
  TiltProcess();
}

void HelicopterController::LiftProcess() {
  engine::Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  float y = body->transform().position().y;
  // A non-positive height is bad scene data: no lift rather than a division by zero.
  float t = EffectiveHeight > 0.0f ? Mathf::Clamp(y / EffectiveHeight, 0.0f, 1.0f) : 1.0f;
  // At a height of 25 with the default 100, t is 0.25 and three quarters of the engine force
  // remains.
  float lift = Mathf::Lerp(0.0f, EngineForce(), 1.0f - t) * body->mass();
  body->AddRelativeForce(engine::Vector3(0.0f, lift, 0.0f));
}

void HelicopterController::MoveProcess() {
  engine::Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  const float s = engine::Time::FixedDeltaTime();
  const float m = body->mass();
  // Only forward stick blends in the reduced yaw. With sideways 0.3 and the defaults, the result
  // is 0.9 at no forward stick and 3 x 0.3 x 0.5 = 0.45 at full.
  float turn = TurnForce * Mathf::Lerp(hMove.x, hMove.x * (turnTiltForcePercent - Mathf::Abs(hMove.y)),
                                       Mathf::Max(0.0f, hMove.y));
  hTurn = Mathf::Lerp(hTurn, turn, s * TurnForce);
  body->AddRelativeTorque(engine::Vector3(0.0f, hTurn * m, 0.0f));
  body->AddRelativeForce(engine::Vector3(0.0f, 0.0f, Mathf::Max(0.0f, hMove.y * ForwardForce * m)));
}

void HelicopterController::TiltProcess() {
  engine::Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  const float s = engine::Time::FixedDeltaTime();
  hTilt.x = Mathf::Lerp(hTilt.x, hMove.x * TurnTiltForce, s);
  hTilt.y = Mathf::Lerp(hTilt.y, hMove.y * ForwardTiltForce, s);
  engine::Transform& t = body->transform();
  // Yaw is read back from the transform so the torques keep steering it, while pitch and roll are
  // overwritten from the smoothed stick.
  t.SetLocalEulerAngles(engine::Vector3(hTilt.y, t.localEulerAngles().y, -hTilt.x));
}

void HelicopterController::OnCollisionEnter(const engine::Collision& /*collision*/) { IsOnGround = true; }

void HelicopterController::OnCollisionExit(const engine::Collision& /*collision*/) { IsOnGround = false; }

}  // namespace Vesk
