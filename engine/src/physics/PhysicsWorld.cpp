/*
 * Forwards the public physics world to its implementation, which keeps the Bullet types out of
 * this class; only the debug drawing switch is read here.
 */
#include "engine/physics/PhysicsWorld.h"

#include "physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<detail::PhysicsWorldImpl>()) {}

// Defaulted here, where PhysicsWorldImpl is a complete type, because unique_ptr must be able to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { m_impl->Step(dt); }

void PhysicsWorld::Render() {
  if (debugDrawColliders) m_impl->DrawColliders();
}

Vector3 PhysicsWorld::gravity() const { return m_impl->gravity(); }
void PhysicsWorld::SetGravity(Vector3 gravity) { m_impl->SetGravity(gravity); }
void PhysicsWorld::SyncTransforms() { m_impl->SyncTransforms(); }
int PhysicsWorld::colliderCount() const { return m_impl->colliderCount(); }
int PhysicsWorld::bodyCount() const { return m_impl->bodyCount(); }
int PhysicsWorld::contactPairCount() const { return m_impl->contactPairCount(); }
std::uint64_t PhysicsWorld::stepCount() const { return m_impl->stepCount(); }

}  // namespace engine
