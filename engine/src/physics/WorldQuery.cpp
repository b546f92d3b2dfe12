/*
 * Answers ray, overlap and sphere sweep queries against a Bullet world. A ray walks the broadphase
 * trees itself and shrinks its reach with each nearer hit, so later boxes drop out early. Overlaps
 * and sweeps go through Bullet's own tests with callbacks that filter by layer and trigger flag.
 * SphereCast first runs OverlapSphere to learn what to pass through. The queries share scratch
 * vectors, one sphere and one probe object, so a WorldQuery can serve only one query at a time.
 */
#include "physics/WorldQuery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "physics/BulletMath.h"
#include "physics/QueryCallbacks.h"
#include "physics/RayShapes.h"

namespace engine::detail {

namespace {

// Bullet's hit fraction of a longer ray is too coarse for a distance: such hits on meshes are
// cast again over the last stretch.
constexpr float kRefineRayLength = 100.0f;

/// Bullet's own ray test against one shape: meshes, for which it is exact.
struct SingleShapeRay final : btCollisionWorld::RayResultCallback {
  explicit SingleShapeRay(const btTransform& shapePose) : pose(&shapePose) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Narrowing the fraction makes Bullet discard triangles farther away, so the last result
    // stored is the nearest.
    m_closestHitFraction = result.m_hitFraction;
    // hasHit() looks at this pointer, so without it CastSingle would report a miss.
    m_collisionObject = result.m_collisionObject;
    normal = normalInWorldSpace ? result.m_hitNormalLocal : pose->getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }

  const btTransform* pose;
  btVector3 normal{0, 0, 0};
};

/// Visits the objects whose boxes the ray crosses and keeps the nearest entry into a collider
/// that passes the filter. Boxes, spheres, capsules and planes are tested exactly here: Bullet's
/// convex cast stops up to its margin short and misses faces a centimetre away.
struct NearestRay {
  NearestRay(const btVector3& from, const btVector3& unit, float length, int mask,
             QueryTriggerInteraction hitTriggers)
      : origin(from), direction(unit), best(length), layerMask(mask), triggers(hitTriggers) {
    // A zero component gets a large finite inverse. Infinity would turn 0 * inf into NaN when the
    // origin lies exactly on a box face.
    for (int i = 0; i < 3; ++i) inverse[i] = unit[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / unit[i];
  }

  /// Whether the ray meets the box before the nearest hit so far.
  bool Crosses(const btDbvtAabbMm& box) const {
    float enter = 0.0f;
    float exit = best;
    for (int i = 0; i < 3; ++i) {
      float t0 = (box.Mins()[i] - origin[i]) * inverse[i];
      float t1 = (box.Maxs()[i] - origin[i]) * inverse[i];
      // A negative direction component meets the far face first.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      exit = std::min(exit, t1);
    }
    return enter <= exit;
  }

  // The user index tells what the object stands for. A lone collider's proxy hangs on the object
  // itself, a body's on its shape or on each child of its compound, and shapes without a proxy are
  // passed over.
  void Visit(const btBroadphaseProxy& proxy) {
    const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (object.getUserIndex() == kColliderObject) {
      Test(*static_cast<ColliderProxy*>(object.getUserPointer()), object, *object.getCollisionShape(),
           object.getWorldTransform());
    } else if (object.getUserIndex() == kBodyObject) {
      const btCollisionShape& shape = *object.getCollisionShape();
      if (!shape.isCompound()) {
        if (auto* p = static_cast<ColliderProxy*>(shape.getUserPointer()))
          Test(*p, object, shape, object.getWorldTransform());
      } else {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
          const btCollisionShape& child = *compound.getChildShape(i);
          if (auto* p = static_cast<ColliderProxy*>(child.getUserPointer()))
            Test(*p, object, child, object.getWorldTransform() * compound.getChildTransform(i));
        }
      }
    }
  }

  // RayShape has three outcomes: a hit to keep, a miss it settled itself (handled), or a shape it
  // does not deal with, which goes on to Bullet's ray test.
  void Test(ColliderProxy& p, const btCollisionObject& object, const btCollisionShape& shape,
            const btTransform& pose) {
    if (!PassesFilter(p, layerMask, triggers)) return;
    bool handled = false;
    RayEntry entry;
    if (RayShape(shape, pose, origin, direction, best, handled, entry)) {
      Keep(p, entry.distance, entry.normal);
      return;
    }
    if (handled) return;
    float length = best;
    float along = 0.0f;
    btVector3 normal;
    if (!CastSingle(object, shape, pose, 0.0f, length, along, normal)) return;
    // The reach cast over decides, not the hit distance. A hit near 800 on a 1000 m ray is cast
    // again from 799 to 801, so the fraction spans 2 m instead of 1000. Should the second cast
    // miss, the first distance and normal stand.
    if (length > kRefineRayLength) {
      const float start = std::max(0.0f, along - 1.0f);
      float refined = 0.0f;
      if (CastSingle(object, shape, pose, start, along + 1.0f, refined, normal)) along = refined;
    }
    Keep(p, along, normal);
  }

  bool CastSingle(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                  float start, float end, float& along, btVector3& normal) const {
    const btTransform from(btQuaternion::getIdentity(), origin + direction * start);
    const btTransform to(btQuaternion::getIdentity(), origin + direction * end);
    SingleShapeRay ray(pose);
    // Bullet takes these by non-const pointer but only reads them.
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), &shape, pose, ray);
    if (!ray.hasHit()) return false;
    // The fraction counts from start, not from the ray's origin: 0.5 between 799 and 801 is 800.
    along = start + ray.m_closestHitFraction * (end - start);
    normal = ray.normal;
    return true;
  }

  void Keep(ColliderProxy& p, float distance, const btVector3& normal) {
    // The first hit counts even at exactly the full ray length; after that only a strictly nearer
    // one replaces it, so on a tie the earlier visited collider stays.
    if (hit && distance >= best) return;
    hit = &p;
    best = distance;
    hitNormal = normal;
  }

  btVector3 origin;
  btVector3 direction;
  btVector3 inverse;
  float best;
  int layerMask;
  QueryTriggerInteraction triggers;
  ColliderProxy* hit = nullptr;
  btVector3 hitNormal{0, 0, 0};
};

/// Keeps the nearest hit of a swept sphere on a collider that passes the filter and that the
/// sphere did not overlap where it started.
struct NearestSweep final : btCollisionWorld::ConvexResultCallback {
  NearestSweep(int mask, QueryTriggerInteraction hitTriggers, const std::vector<Collider*>& startOverlaps)
      : layerMask(mask), triggers(hitTriggers), skipped(&startOverlaps) {}

  bool Wanted(const ColliderProxy* p) const {
    return p && PassesFilter(*p, layerMask, triggers) &&
           std::find(skipped->begin(), skipped->end(), p->collider) == skipped->end();
  }

  // Drops unwanted lone colliders before any costly sweep. A body has to pass even if some of its
  // children are unwanted, and addSingleResult then checks the child that was hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kBodyObject) return true;  // its children are sorted out per hit
    return object->getUserIndex() == kColliderObject && Wanted(QueryProxy(*object, -1));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // A body's compound names the child it met in the triangle index.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* p = QueryProxy(*r.m_hitCollisionObject, child);
    // Returning the old fraction leaves the reach unshortened, so a filtered collider in front
    // does not hide a wanted one behind it.
    if (!Wanted(p) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = p;
    point = r.m_hitPointLocal;  // Bullet reports the point in world space here
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }

  int layerMask;
  QueryTriggerInteraction triggers;
  const std::vector<Collider*>* skipped;
  ColliderProxy* hit = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

}  // namespace

WorldQuery::WorldQuery(btCollisionWorld& world, btDbvtBroadphase& broadphase)
    : m_world(&world), m_broadphase(&broadphase), m_sphere(1.0f) {
  // The probe keeps a pointer to the m_sphere member, so setting that sphere's radius is enough to
  // resize it for the next query.
  m_probe.setCollisionShape(&m_sphere);
  m_stack.reserve(128);
  m_startOverlaps.reserve(16);
  m_compounds.reserve(8);
}

bool WorldQuery::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers, RaycastHit* hit) {
  // An infinite maxDistance is allowed, since the cap below makes it finite; NaN is not.
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return false;
  const float length = direction.magnitude();
  if (length < 1e-6f) return false;
  const float distance = std::min(maxDistance, Physics::kMaxRayDistance);
  if (!(distance > 0.0f)) return false;
  const Vector3 unit = direction / length;
  const btVector3 from = ToBt(origin);
  NearestRay ray(from, ToBt(unit), distance, layerMask, triggers);
  // Bullet's own walk of its trees keeps going past the nearest hit; this one stops there.
  m_stack.clear();
  // The broadphase keeps separate trees for moving and resting objects, and both have to be
  // searched. An empty tree has no root.
  for (const btDbvt& tree : m_broadphase->m_sets)
    if (tree.m_root) m_stack.push_back(tree.m_root);
  while (!m_stack.empty()) {
    const btDbvtNode* node = m_stack.back();
    m_stack.pop_back();
    // Tested when popped rather than when pushed, because a hit found in between may have
    // shortened the ray.
    if (!ray.Crosses(node->volume)) continue;
    if (node->isleaf()) {
      ray.Visit(*static_cast<const btBroadphaseProxy*>(node->data));
    } else {
      m_stack.push_back(node->childs[0]);
      m_stack.push_back(node->childs[1]);
    }
  }
  if (!ray.hit) return false;
  if (hit) {
    hit->point = origin + unit * ray.best;
    // A zero normal cannot be normalized, so it is passed on as zero.
    hit->normal = ray.hitNormal.length2() > 0.0f ? FromBt(ray.hitNormal.normalized()) : Vector3::Zero();
    hit->distance = ray.best;
    hit->collider = ray.hit->collider;
    hit->rigidbody = ray.hit->body ? ray.hit->body->rigidbody : nullptr;
  }
  return true;
}

int WorldQuery::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                              std::vector<Collider*>& results) {
  // Cleared before the input check, so bad input leaves an empty list and not the previous
  // results.
  results.clear();
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
  // A radius of 0 is accepted and works as a point test with a tiny sphere.
  m_sphere.setUnscaledRadius(std::max(radius, 1e-4f));
  m_probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback overlap(m_probe, layerMask, triggers, results);
  m_compounds.clear();
  overlap.compounds = &m_compounds;
  m_world->contactTest(&m_probe, overlap);
  // Each child of a compound met on the way, against the probe alone: the pair test takes its
  // algorithm from the dispatcher's pool, so nothing is allocated.
  for (const btCollisionObject* body : m_compounds) {
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      auto* proxy = static_cast<ColliderProxy*>(child->getUserPointer());
      if (!proxy || !PassesFilter(*proxy, layerMask, triggers)) continue;
      // The child is wrapped in an object of its own, at its world pose, so that a touch can be
      // put down to this one collider and not to the whole body.
      m_child.setCollisionShape(const_cast<btCollisionShape*>(child));
      m_child.setWorldTransform(body->getWorldTransform() * compound->getChildTransform(i));
      TouchCallback touch;
      m_world->contactPairTest(&m_probe, &m_child, touch);
      if (touch.touched) results.push_back(proxy->collider);
    }
  }
  std::sort(results.begin(), results.end(),
            [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
  // Needs the sort above, since unique drops only repeats that stand side by side.
  results.erase(std::unique(results.begin(), results.end()), results.end());
  return static_cast<int>(results.size());
}

bool WorldQuery::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers, RaycastHit* hit) {
  if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius) || std::isnan(maxDistance)) return false;
  if (!(radius > 0.0f)) return false;
  const float length = direction.magnitude();
  if (length < 1e-6f) return false;
  const float distance = std::min(maxDistance, Physics::kMaxRayDistance);
  if (!(distance > 0.0f)) return false;
  const Vector3 unit = direction / length;

  OverlapSphere(origin, radius, layerMask, triggers, m_startOverlaps);
  // OverlapSphere shares this sphere and raises tiny radii: 0.00005 was tested as 0.0001, so the
  // true radius is set again for the sweep.
  m_sphere.setUnscaledRadius(radius);
  NearestSweep sweep(layerMask, triggers, m_startOverlaps);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * distance));
  m_world->convexSweepTest(&m_sphere, from, to, sweep);
  if (!sweep.hit) return false;
  if (hit) {
    // This is how far the sphere's center travels, not the distance to the contact point: fraction
    // 0.25 of a 20 m cast gives 5.
    hit->distance = sweep.m_closestHitFraction * distance;
    hit->point = FromBt(sweep.point);
    hit->normal = sweep.normal.length2() > 0.0f ? FromBt(sweep.normal.normalized()) : Vector3::Zero();
    hit->collider = sweep.hit->collider;
    hit->rigidbody = sweep.hit->body ? sweep.hit->body->rigidbody : nullptr;
  }
  return true;
}

}  // namespace engine::detail
