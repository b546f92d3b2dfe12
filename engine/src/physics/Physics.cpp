/*
 * Static entry points that forward to the physics world of the current engine. Reads and queries
 * use a world only if one exists and otherwise give a neutral answer, while setters ask the engine
 * for its world and so need a current engine. Queries first push pending transform moves into the
 * world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "physics/Finite.h"
#include "physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Null when there is no engine, or when the engine has no physics world.
PhysicsWorld* ExistingWorld() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->FindSubsystem<PhysicsWorld>() : nullptr;
}

/// Queries on the poses the transforms hold now: a body or collider moved by code (a teleport
/// to a start point) is found where it was put, not where the last step left it.
detail::WorldQuery* CurrentQueries() {
  PhysicsWorld* world = ExistingWorld();
  if (!world) return nullptr;
  // Returns at once when no watched transform is queued, so several queries in a row pay for the
  // sync once.
  world->impl().SyncTransforms();
  return &world->impl().queries();
}

}  // namespace

Vector3 Physics::gravity() {
  PhysicsWorld* world = ExistingWorld();
  // Matches the gravity a new world starts with, so the answer doesn't change when one is created.
  return world ? world->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(Vector3 gravity) {
  // A NaN or infinite gravity would spread into the velocities and positions of the falling
  // bodies.
  if (!detail::IsFinite(gravity)) {
    Log::Warning("Physics::SetGravity: non-finite gravity ignored");
    return;
  }
  Engine::Current().GetSubsystem<PhysicsWorld>().SetGravity(gravity);
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  if (Raycast(origin, direction, hit, maxDistance, layerMask, triggers)) return hit;
  return std::nullopt;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  detail::WorldQuery* queries = CurrentQueries();
  // Without a world this is a miss, and hit keeps whatever the caller had in it.
  return queries && queries->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              int layerMask, QueryTriggerInteraction triggers) {
  detail::WorldQuery* queries = CurrentQueries();
  RaycastHit hit;
  if (queries && queries->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit)) return hit;
  return std::nullopt;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> results;
  OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
  return results;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
  // Cleared before the world is looked up, so results from an earlier call don't survive when
  // there is no world. Passing the same vector again reuses its capacity.
  results.clear();
  detail::WorldQuery* queries = CurrentQueries();
  return queries ? queries->OverlapSphere(center, radius, layerMask, triggers, results) : 0;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = ExistingWorld()) world->SyncTransforms();
}

void Physics::SetDebugDrawColliders(bool on) {
  Engine::Current().GetSubsystem<PhysicsWorld>().debugDrawColliders = on;
}

bool Physics::debugDrawColliders() {
  PhysicsWorld* world = ExistingWorld();
  return world && world->debugDrawColliders;
}

}  // namespace engine
