/*
 * Ties a collider component's life to its registration in the physics world. Enabling adds it,
 * disabling or destroying removes it, and shape changes rebuild it; a non-null m_proxy marks it as
 * registered.
 */
#include "engine/physics/Collider.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsWorldImpl.h"
#include "physics/Proxies.h"

namespace engine {

namespace {

std::uint64_t NextCreationOrder() {
  // Atomic, so colliders created on different threads still get distinct numbers.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Looks the world up without demanding one, so teardown after the engine or world has gone becomes
// a no-op.
detail::PhysicsWorldImpl* ExistingWorld() {
  Engine* engine = Engine::CurrentOrNull();
  PhysicsWorld* world = engine ? engine->FindSubsystem<PhysicsWorld>() : nullptr;
  return world ? &world->impl() : nullptr;
}

}  // namespace

Collider::Collider() : m_creationOrder(NextCreationOrder()) {}

// A copy takes its own place in the creation order and does not share the source's proxy.
Collider::Collider(const Collider& other)
    : Behaviour(other), m_creationOrder(NextCreationOrder()), m_isTrigger(other.m_isTrigger) {}

Collider::~Collider() {
  if (m_proxy)
    if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->RemoveCollider(*this);
}

void Collider::OnEnable() { Engine::Current().GetSubsystem<PhysicsWorld>().impl().AddCollider(*this); }

void Collider::OnDisable() {
  if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
  if (m_isTrigger == value) return;
  m_isTrigger = value;
  // An unregistered collider needs just the stored flag; a registered one is removed and added
  // again under the new setting.
  if (!m_proxy) return;
  detail::PhysicsWorldImpl* world = ExistingWorld();
  world->RemoveCollider(*this);
  world->AddCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The registered body wins over the hierarchy, which is searched just for unregistered colliders
  // that can move.
  if (m_proxy) return m_proxy->body ? m_proxy->body->rigidbody : nullptr;
  if (!CanMove()) return nullptr;
  return GetComponentInParent<Rigidbody>(true);
}

void Collider::ShapeChanged() {
  if (!m_proxy) return;
  if (detail::PhysicsWorldImpl* world = ExistingWorld()) world->RebuildCollider(*this);
}

std::string Collider::OwnerName() const {
  try {
    return TypeName() + " on '" + gameObject().name + "'";
  } catch (const std::logic_error&) {
    return TypeName();  // not attached to an object yet
  }
}

}  // namespace engine
