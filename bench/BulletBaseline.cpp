/*
 * Builds a repeatable test city and runs a hovering body in it directly on Bullet. MakeCity
 * computes a layout of plain boxes; the constructor turns it into static objects, trigger volumes
 * and one dynamic body. Each Step then casts the hover rays, applies their forces, advances the
 * world, damps the body and counts trigger overlaps. A separate process-wide counter tallies
 * Bullet's allocations from the moment CountBulletAllocations installs it.
 */
#include "BulletBaseline.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "physics/BulletMath.h"

namespace skyfare::bench {

using engine::Vector3;
using engine::detail::FromBt;
using engine::detail::ToBt;

namespace {

std::atomic<std::uint64_t> g_bulletAllocations{0};

void* CountingAlloc(std::size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

void CountingFree(void* p) { std::free(p); }

// Rays pass through trigger volumes, as the wrapper's do by default.
struct SolidRay final : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
  }
};

// A small fixed generator so both worlds get the very same city.
struct Lcg {
  std::uint32_t state;
  // The state wraps modulo 2^32. Its top 24 bits convert to float exactly, so the result is at
  // least 0 and stays below 1.
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

}  // namespace

void CountBulletAllocations() { btAlignedAllocSetCustom(CountingAlloc, CountingFree); }

std::uint64_t BulletAllocationCount() { return g_bulletAllocations.load(std::memory_order_relaxed); }

// Buildings stand on a 12 m grid of 25 columns and are 6 to 9 m wide, which leaves at least 3 m of
// street. The order of the Next calls is part of the layout: adding or moving one changes the
// buildings that follow.
CityLayout MakeCity(int buildings, int triggers) {
  CityLayout city;
  Lcg random{12345u};
  constexpr float kBlock = 12.0f;
  const int columns = 25;
  for (int i = 0; i < buildings; ++i) {
    const float width = 6.0f + 3.0f * random.Next();
    const float depth = 6.0f + 3.0f * random.Next();
    const float height = 5.0f + 35.0f * random.Next();
    const int column = i % columns;
    const int row = i / columns;
    const float x = kBlock * static_cast<float>(column);
    const float z = kBlock * static_cast<float>(row);
    city.buildings.push_back({{x, height * 0.5f, z}, {width, height, depth}});
  }
  // A slab 2 m thick under the whole grid and the trigger rows, as the game's street slabs.
  const int rows = std::max(20, (buildings + columns - 1) / columns);
  // The slab starts one block before the first building centres; 25 columns give x from -12 to
  // 300. Centred at -1 and 2 m thick, it has its top at y = 0.
  const float x0 = -kBlock, x1 = kBlock * static_cast<float>(columns);
  const float z0 = -kBlock, z1 = kBlock * static_cast<float>(rows);
  city.ground = {{(x0 + x1) * 0.5f, -1.0f, (z0 + z1) * 0.5f}, {x1 - x0, 2.0f, z1 - z0}};
  // The body hovers in a street, at the height where its four pads balance its weight.
  const float d = city.hoverHeight * (1.0f - city.mass * 9.81f / (4.0f * city.hoverForce));
  // Four pads at distance d push 4 * hoverForce * (1 - d / hoverHeight); setting that equal to
  // mass * 9.81 gives d. The pads sit 0.3 below the centre, hence d + 0.3. x = 66 is midway
  // between the building columns at 60 and 72.
  city.bodyStart = {6.0f * 11.0f, d + 0.3f, 6.0f * 11.0f + 6.0f};
  city.hoverPoints = {Vector3(-0.5f, -0.3f, 1.0f), Vector3(0.5f, -0.3f, 1.0f), Vector3(-0.5f, -0.3f, -1.0f),
                      Vector3(0.5f, -0.3f, -1.0f)};
  for (int i = 0; i < triggers; ++i) {
    if (i < 2) {
      city.triggers.push_back({city.bodyStart, Vector3(4.0f, 4.0f, 4.0f) * static_cast<float>(i + 1)});
    } else {
      // i = 2 gives x = 30 and z = 174. Rows stay below 20, which the slab covers, and positions
      // repeat every 100 triggers.
      const float x = kBlock * static_cast<float>(i % columns) + 6.0f;
      const float z = kBlock * static_cast<float>((i * 7) % 20) + 6.0f;
      city.triggers.push_back({{x, 2.0f, z}, {3.0f, 4.0f, 3.0f}});
    }
  }
  return city;
}

// Members are destroyed in reverse order, so the world outlives the shapes, objects and body
// declared after it, and the destructor must take the objects and body out of it first.
struct BulletBaseline::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btBoxShape> bodyShape;
  std::unique_ptr<btRigidBody> body;
  CityLayout layout;
  int overlaps = 0;

  void AddStatic(const CityLayout::Box& box, bool trigger) {
    auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(ToBt(box.size * 0.5f)));
    auto& object = objects.emplace_back(std::make_unique<btCollisionObject>());
    object->setCollisionShape(shape.get());
    object->setWorldTransform(btTransform(ToBt(box.rotation), ToBt(box.center)));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setActivationState(ISLAND_SLEEPING);
    // Static objects leave their own group out of the mask, so they form no pairs with each other,
    // only with the moving body.
    world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
};

BulletBaseline::BulletBaseline(const CityLayout& layout) : m_impl(std::make_unique<Impl>()) {
  Impl& s = *m_impl;
  s.layout = layout;
  s.world.setGravity(btVector3(0, -9.81f, 0));
  s.world.setForceUpdateAllAabbs(false);
  s.AddStatic(layout.ground, false);
  for (const auto& box : layout.buildings) s.AddStatic(box, false);
  for (const auto& box : layout.triggers) s.AddStatic(box, true);
  s.bodyShape = std::make_unique<btBoxShape>(ToBt(layout.bodySize * 0.5f));
  btVector3 inertia;
  s.bodyShape->calculateLocalInertia(layout.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(layout.mass, nullptr, s.bodyShape.get(), inertia);
  info.m_startWorldTransform = btTransform(ToBt(layout.bodyRotation), ToBt(layout.bodyStart));
  s.body = std::make_unique<btRigidBody>(info);
  s.world.addRigidBody(s.body.get());
  // A steadily hovering body would otherwise fall asleep, and applyForce does not wake it.
  s.body->setActivationState(DISABLE_DEACTIVATION);
}

BulletBaseline::~BulletBaseline() {
  Impl& s = *m_impl;
  s.world.removeRigidBody(s.body.get());
  for (auto& object : s.objects) s.world.removeCollisionObject(object.get());
}

void BulletBaseline::Step(float dt) {
  Impl& s = *m_impl;
  btRigidBody& body = *s.body;
  const btTransform& pose = body.getWorldTransform();
  for (const Vector3& local : s.layout.hoverPoints) {
    const btVector3 from = pose * ToBt(local);
    const btVector3 to = from - btVector3(0, s.layout.hoverHeight, 0);
    SolidRay ray(from, to);
    s.world.rayTest(from, to, ray);
    if (!ray.hasHit()) continue;
    const float distance = ray.m_closestHitFraction * s.layout.hoverHeight;
    // Lift falls linearly with distance: a hit at a quarter of hoverHeight gives 0.75 of
    // hoverForce. Applied off the centre of mass, uneven pads also turn the body.
    const btVector3 force(0, s.layout.hoverForce * (1.0f - distance / s.layout.hoverHeight), 0);
    body.applyForce(force, from - body.getCenterOfMassPosition());
  }
  // Zero substeps selects Bullet's variable step: one step of exactly dt, with no leftover time
  // carried over.
  s.world.stepSimulation(dt, 0, dt);
  body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + s.layout.drag * dt)));
  body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + s.layout.angularDrag * dt)));
  // The contact work a game needs: find the trigger overlaps, and start them afresh.
  s.overlaps = 0;
  for (int i = 0; i < s.dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
    const bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
    if (!trigger) continue;
    // Bullet also keeps points that are close but not touching, with a positive distance; only
    // penetration counts, and once per manifold.
    for (int j = 0; j < m->getNumContacts(); ++j)
      if (m->getContactPoint(j).getDistance() < 0.0f) {
        ++s.overlaps;
        break;
      }
    // Only trigger manifolds get here; solid ones keep their points, which the solver uses for its
    // warm start.
    m->clearManifold();
  }
}

Vector3 BulletBaseline::bodyPosition() const { return FromBt(m_impl->body->getWorldTransform().getOrigin()); }

int BulletBaseline::triggerOverlaps() const { return m_impl->overlaps; }

}  // namespace skyfare::bench
