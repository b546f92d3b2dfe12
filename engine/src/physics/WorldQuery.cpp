#include "physics/WorldQuery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "physics/BulletMath.h"
#include "physics/QueryCallbacks.h"

namespace engine::detail {

namespace {

// Rays longer than this are cast again over the last stretch: a hit fraction of a very long
// ray is too coarse for a distance.
constexpr float kRefineRayLength = 100.0f;

}  // namespace

WorldQuery::WorldQuery(btCollisionWorld& world) : m_world(&world), m_sphere(1.0f) {
  m_probe.setCollisionShape(&m_sphere);
}

bool WorldQuery::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers, RaycastHit* hit) {
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return false;
  const float length = direction.magnitude();
  if (length < 1e-6f) return false;
  const float distance = std::min(maxDistance, Physics::kMaxRayDistance);
  if (!(distance > 0.0f)) return false;
  const Vector3 unit = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * distance);
  RayCallback ray(layerMask, triggers);
  m_world->rayTest(from, to, ray);
  if (!ray.hit) return false;
  float along = ray.m_closestHitFraction * distance;
  btVector3 normal = ray.normal;
  ColliderProxy* found = ray.hit;
  if (distance > kRefineRayLength) {
    const float start = std::max(0.0f, along - 1.0f);
    RayCallback near(layerMask, triggers);
    m_world->rayTest(ToBt(origin + unit * start), ToBt(origin + unit * (along + 1.0f)), near);
    if (near.hit) {
      along = start + near.m_closestHitFraction * (along + 1.0f - start);
      normal = near.normal;
      found = near.hit;
    }
  }
  if (hit) {
    hit->point = origin + unit * along;
    hit->normal = normal.length2() > 0.0f ? FromBt(normal.normalized()) : Vector3::Zero();
    hit->distance = along;
    hit->collider = found->collider;
    hit->rigidbody = found->body ? found->body->rigidbody : nullptr;
  }
  return true;
}

int WorldQuery::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                              std::vector<Collider*>& results) {
  results.clear();
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
  m_sphere.setUnscaledRadius(std::max(radius, 1e-4f));
  m_probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback overlap(m_probe, layerMask, triggers, results);
  m_world->contactTest(&m_probe, overlap);
  std::sort(results.begin(), results.end(),
            [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
  results.erase(std::unique(results.begin(), results.end()), results.end());
  return static_cast<int>(results.size());
}

}  // namespace engine::detail
