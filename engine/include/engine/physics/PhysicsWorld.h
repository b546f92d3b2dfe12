#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
}

/// The engine's rigid-body world: obtained with `Engine::Current().GetSubsystem<PhysicsWorld>()`.
/// Each fixed step it pushes transforms moved by code, applies pending forces, steps the
/// simulation once by exactly dt, applies drag, writes body poses back to their transforms and
/// then calls the contact hooks (trigger and collision enter / stay / exit).
class PhysicsWorld final : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;
  void Render() override;

  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);
  void SyncTransforms();
  bool debugDrawColliders = false;

  /// Registered colliders, simulated bodies and contact pairs of the last step.
  int colliderCount() const;
  int bodyCount() const;
  int contactPairCount() const;
  std::uint64_t stepCount() const;

  /// The Bullet side: for the engine's physics code and its tests only.
  detail::PhysicsWorldImpl& impl() { return *m_impl; }

 private:
  std::unique_ptr<detail::PhysicsWorldImpl> m_impl;
};

}  // namespace engine
