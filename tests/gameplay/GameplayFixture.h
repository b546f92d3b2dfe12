#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/World.h"

namespace skyfare::test {

/// Frames of 1/64 s hold at most one 0.02 s physics step: steps frame by frame until exactly
/// `steps` physics steps have run.
inline void StepPhysics(World& w, int steps = 1) {
  auto& physics = w.engine().GetSubsystem<engine::PhysicsWorld>();
  const std::uint64_t target = physics.stepCount() + static_cast<std::uint64_t>(steps);
  while (physics.stepCount() < target) w.Step();
}

/// A floating unit cube: no gravity, no drag, so a step's velocity change is force / mass x dt
/// and its spin change torque / (mass / 6) x dt.
inline engine::Rigidbody& MakeFreeBody(engine::GameObject& go, float mass) {
  go.AddComponent<engine::BoxCollider>();
  auto& body = go.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  body.SetDrag(0.0f);
  body.SetAngularDrag(0.0f);
  body.SetUseGravity(false);
  return body;
}

}  // namespace skyfare::test
