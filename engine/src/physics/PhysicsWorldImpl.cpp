/*
 * Mirrors colliders and rigidbodies into a Bullet world and carries poses both ways. Each
 * registered component has a proxy: a collider without a body becomes a static object, solid
 * colliders under a body form that body's shape, and triggers under a body ride along as objects
 * of their own. Step pushes transforms moved by code, applies queued forces, simulates, writes
 * dynamic poses back and then reports contacts. RebuildBody derives a body's shape, mass and
 * centre of mass, so changes to colliders or settings end there. Proxies are linked by raw
 * pointers, which must be cut before a proxy is freed.
 */
#include "physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "physics/BulletMath.h"
#include "physics/ShapeBuilder.h"

namespace engine::detail {

namespace {

constexpr float kDefaultGravity = -9.81f;

btTransform PoseOf(const Transform& t) { return MakeTransform(t.position(), t.rotation()); }

// The limit is on squared length, so offsets below about 1e-6 pass. The absolute value is needed
// because q and -q are the same rotation.
bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::fabs(t.getRotation().w()) > 1.0f - 1e-7f;
}

// Looser than an exact comparison, to absorb the rounding of going through world space and back.
// Positions may differ by about 1e-5.
bool NearlySame(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

struct ObjectInfo {
  const BodyProxy* body = nullptr;
  bool trigger = false;
};

// Reads the tag before casting the user pointer. A body's own object is never a trigger, since
// triggers have separate objects; a static collider gives a null body.
ObjectInfo InfoOf(const btCollisionObject& object) {
  if (object.getUserIndex() == kBodyObject)
    return {static_cast<const BodyProxy*>(object.getUserPointer()), false};
  if (object.getUserIndex() == kColliderObject) {
    const auto* p = static_cast<const ColliderProxy*>(object.getUserPointer());
    return {p->body, p->trigger};
  }
  return {};
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

// Bullet asks this callback in place of its own group and mask test, so these rules alone decide
// which pairs reach the dispatcher.
bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                           btBroadphaseProxy* proxy1) const {
  ObjectInfo a = InfoOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  ObjectInfo b = InfoOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  // Nothing happens between two static colliders, nor within one body.
  if (!a.body && !b.body) return false;
  // Comes before the trigger test, so a trigger doesn't report the body it rides on.
  if (a.body == b.body) return false;
  // Triggers also notice kinematic bodies, which solid pairs below ignore unless the other side is
  // dynamic.
  if (a.trigger || b.trigger) return true;
  // Solid contacts need a dynamic body on one side.
  return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
}

btDefaultCollisionConstructionInfo PhysicsWorldImpl::PoolSizes() {
  // Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, written
  // through when made: 4.4 MB resident per world. A level has a handful of pairs (level 15 at
  // most 2: static colliders never pair with each other); past the pool Bullet takes the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

PhysicsWorldImpl::PhysicsWorldImpl()
    : m_dispatcher(&m_configuration, m_contacts),
      m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
      m_queries(m_world, m_broadphase) {
  // Bullet's plane test finds only the deepest vertex: a box sliding on a plane kept one fresh
  // corner a step and sank a quarter metre. Tilted re-tests, one per bottom corner, hold it flat.
  m_configuration.setPlaneConvexMultipointIterations(4, 4);
  m_world.setGravity(btVector3(0, kDefaultGravity, 0));
  // Static boxes stay where they are; the few that move by code are updated one by one.
  m_world.setForceUpdateAllAabbs(false);
  m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
  m_world.setDebugDrawer(&m_drawer);
  m_colliders.reserve(256);
  m_bodies.reserve(16);
  m_watches.reserve(256);
  m_movedWatches.reserve(64);
  m_movedBodies.reserve(16);
  m_moved.reserve(64);
  m_reattach.reserve(16);
  m_dirtyBodies.reserve(16);
}

PhysicsWorldImpl::~PhysicsWorldImpl() { ForgetAll(); }

// Takes everything out of the Bullet world before the proxies that own the objects are freed.
// Components may outlive this world, so their proxy pointers are cleared and they count as
// unregistered.
void PhysicsWorldImpl::ForgetAll() {
  m_contacts.Clear();
  for (auto& b : m_bodies) {
    if (b->inWorld) m_world.removeRigidBody(b->body.get());
    b->rigidbody->m_proxy = nullptr;
  }
  for (auto& p : m_colliders) {
    if (p->object) m_world.removeCollisionObject(p->object.get());
    p->collider->m_proxy = nullptr;
  }
  // Bodies go before colliders because a body's shape may belong to a collider's proxy.
  m_bodies.clear();
  m_colliders.clear();
  m_movedWatches.clear();
  m_watches.clear();  // each takes itself off its transform
}

// A transform has one watch, shared by its body and all its colliders and found again through the
// transform's observer pointer.
TransformWatch& PhysicsWorldImpl::Watch(Transform& transform) {
  if (auto* existing = dynamic_cast<TransformWatch*>(transform.observer)) return *existing;
  auto owned = std::make_unique<TransformWatch>(transform, m_movedWatches);
  owned->index = m_watches.size();
  m_watches.push_back(std::move(owned));
  return *m_watches.back();
}

void PhysicsWorldImpl::Unwatch(TransformWatch& watch) {
  // Still in use by a body or another collider on the same transform.
  if (!watch.colliders.empty() || watch.body) return;
  // The queue holds raw pointers, so a queued watch must leave it before it is freed.
  if (watch.queued) EraseValue(m_movedWatches, &watch);
  const std::size_t index = watch.index;
  const std::size_t last = m_watches.size() - 1;
  if (index != last) {
    // Fills the gap with the last entry, so removal doesn't shift the vector: removing 1 of 0 to 3
    // puts entry 3 in slot 1 and sets its index to 1. The assignment frees the old watch, which is
    // why its index was copied first.
    m_watches[index] = std::move(m_watches[last]);
    m_watches[index]->index = index;
  }
  m_watches.pop_back();
}

// Walks up from the collider's own object, so the nearest registered body wins. Bodies without a
// proxy are passed over, which RemoveBody relies on.
BodyProxy* PhysicsWorldImpl::FindBody(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->m_proxy) return rb->m_proxy;
  return nullptr;
}

bool PhysicsWorldImpl::StaysRegistered(const Collider& collider) {
  if (!collider.isActiveAndEnabled() || collider.IsDestroyPending()) return false;
  // A pending destroy anywhere above counts too, since the parent takes its children with it.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!go.activeInHierarchy() || go.IsDestroyPending()) return false;
  }
  return true;
}

void PhysicsWorldImpl::AddCollider(Collider& collider) {
  if (collider.m_proxy) return;
  auto owned = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *owned;
  p.collider = &collider;
  p.transform = &collider.transform();
  // A new serial for each registration keeps the contact tracker from continuing the pairs of an
  // earlier one.
  p.serial = m_nextSerial++;
  p.trigger = collider.isTrigger();
  p.index = m_colliders.size();
  p.watch = &Watch(*p.transform);
  p.watch->colliders.push_back(&p);
  m_colliders.push_back(std::move(owned));
  collider.m_proxy = &p;
  // A collider that can't move stays static even below a rigidbody.
  BodyProxy* body = collider.CanMove() ? FindBody(collider) : nullptr;
  if (body) {
    JoinBody(p, *body);
  } else {
    PlaceStatic(p);
  }
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider) {
  ColliderProxy* p = collider.m_proxy;
  if (!p) return;
  // The order matters: contact pairs first, then the Bullet objects, then the remaining pointers
  // to the proxy, and the proxy itself last.
  m_contacts.Drop(p->serial);
  if (p->body) {
    LeaveBody(*p);
  } else {
    RemoveObject(*p);
  }
  collider.m_proxy = nullptr;
  EraseValue(m_moved, p);
  EraseValue(p->watch->colliders, p);
  Unwatch(*p->watch);
  const std::size_t index = p->index;
  const std::size_t last = m_colliders.size() - 1;
  if (index != last) {
    m_colliders[index] = std::move(m_colliders[last]);
    m_colliders[index]->index = index;
  }
  m_colliders.pop_back();
}

void PhysicsWorldImpl::RebuildCollider(Collider& collider) {
  ColliderProxy* p = collider.m_proxy;
  if (!p) return;
  // A changed size or mesh leaves the scale as it was, so the flag is what makes RefreshShape
  // build again.
  p->shapeDirty = true;
  if (p->body) {
    RebuildBody(*p->body);
  } else {
    UpdateStatic(*p);
  }
}

// Rebuilds only when the collider or its world scale has changed. The collider's own object is
// then gone, and the caller has to create a new one; the shape may come out null, in which case
// there is nothing to create.
bool PhysicsWorldImpl::RefreshShape(ColliderProxy& p) {
  const Vector3 scale = p.transform->lossyScale();
  if (!p.shapeDirty && scale == p.scale) return false;
  // Bullet keeps a pointer to the shape: the object goes before its shape does.
  RemoveObject(p);
  ShapeDesc desc;
  p.collider->Describe(desc);
  BuiltShape built;
  BuildShape(desc, scale, p.trigger, p.collider->gameObject().name, built);
  p.shape = std::move(built.shape);
  p.mesh = std::move(built.mesh);
  p.center = built.center;
  p.volume = built.volume;
  p.scale = scale;
  p.shapeDirty = false;
  if (p.shape) p.shape->setUserPointer(&p);
  return true;
}

// The pose carries no scale, so the centre must be scaled already. An object at (10, 0, 0), turned
// half round y, with centre (1, 0, 0) gives (9, 0, 0).
btTransform PhysicsWorldImpl::ColliderPose(const ColliderProxy& p) const {
  btTransform pose = PoseOf(*p.transform);
  pose.setOrigin(pose * ToBt(p.center));
  return pose;
}

void PhysicsWorldImpl::RemoveObject(ColliderProxy& p) {
  if (!p.object) return;
  m_world.removeCollisionObject(p.object.get());
  p.object.reset();
}

// Needs a shape. Shape, user pointer and pose are set before the object is added, because Bullet
// computes its box and the pair filter reads the pointer from then on. Only triggers arrive here
// with a body.
void PhysicsWorldImpl::CreateObject(ColliderProxy& p, const btTransform& pose) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(p.shape.get());
  object->setUserIndex(kColliderObject);
  object->setUserPointer(&p);
  object->setWorldTransform(pose);
  int flags = p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  // A sleeping static object keeps its box; a trigger riding on a body is moved every step.
  object->setActivationState(p.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  m_world.addCollisionObject(object.get(),
                             p.body ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter);
  p.object = std::move(object);
}

void PhysicsWorldImpl::PlaceStatic(ColliderProxy& p) {
  RefreshShape(p);
  if (p.shape && !p.object) CreateObject(p, ColliderPose(p));
}

void PhysicsWorldImpl::UpdateStatic(ColliderProxy& p) {
  RefreshShape(p);
  if (!p.shape) return;
  if (!p.object) {
    CreateObject(p, ColliderPose(p));
    return;
  }
  p.object->setWorldTransform(ColliderPose(p));
  // The world doesn't refresh the boxes of sleeping objects, so without this the broadphase would
  // keep looking in the old place.
  m_world.updateSingleAabb(p.object.get());
}

void PhysicsWorldImpl::JoinBody(ColliderProxy& p, BodyProxy& body) {
  p.body = &body;
  if (p.trigger) {
    body.triggers.push_back(&p);
  } else {
    body.solids.push_back(&p);
  }
  RebuildBody(body);
}

void PhysicsWorldImpl::LeaveBody(ColliderProxy& p) {
  BodyProxy& body = *p.body;
  if (p.trigger) {
    RemoveObject(p);
    EraseValue(body.triggers, &p);
  } else {
    if (p.shape) body.compound->removeChildShape(p.shape.get());
    // Its shape may be the body's own: the body lets go of it before it is freed.
    if (body.body->getCollisionShape() == p.shape.get()) SetBodyShape(body, body.compound.get());
    EraseValue(body.solids, &p);
  }
  // The collider is off the body's list by now, so the rebuild leaves it out of mass and centre.
  // While the body is being removed the rebuild returns at once.
  p.body = nullptr;
  RebuildBody(body);
}

void PhysicsWorldImpl::AddBody(Rigidbody& rigidbody) {
  if (rigidbody.m_proxy) return;
  auto owned = std::make_unique<BodyProxy>();
  BodyProxy& b = *owned;
  b.rigidbody = &rigidbody;
  b.transform = &rigidbody.transform();
  b.kinematic = rigidbody.m_isKinematic;
  b.index = m_bodies.size();
  b.compound = std::make_unique<btCompoundShape>(false, 0);
  // The inertia here is only a starting value; RebuildBody sets the real one. Zero mass is
  // Bullet's way of saying that forces don't move the body.
  btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : rigidbody.m_mass, nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
  info.m_startWorldTransform = PoseOf(*b.transform);
  // Damping stays at zero: drag is applied by the wrapper with its own formula.
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.0f;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBodyObject);
  b.body->setUserPointer(&b);
  if (b.kinematic)
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Velocities set before registration wait in the component; they are handed to Bullet once and
  // cleared.
  b.body->setLinearVelocity(ToBt(rigidbody.m_velocity));
  b.body->setAngularVelocity(ToBt(rigidbody.m_angularVelocity));
  rigidbody.m_velocity = Vector3::Zero();
  rigidbody.m_angularVelocity = Vector3::Zero();
  rigidbody.m_proxy = &b;
  b.watch = &Watch(*b.transform);
  b.watch->body = &b;
  m_bodies.push_back(std::move(owned));

  // Shape and mass are settled before the body enters the world, so it isn't taken out and added
  // again straight away.
  ApplyConstraints(b);
  RebuildBody(b);
  AddToWorld(b);

  // Colliders already registered below this body now move with it.
  m_reattach.clear();
  // A collider with a nearer body of its own keeps it, because FindBody still answers that one.
  for (Collider* c : rigidbody.gameObject().GetComponentsInChildren<Collider>())
    if (c->m_proxy && c->CanMove() && FindBody(*c) != c->m_proxy->body) m_reattach.push_back(c);
  for (Collider* c : m_reattach) {
    RemoveCollider(*c);
    AddCollider(*c);
  }
  m_reattach.clear();
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rigidbody) {
  BodyProxy* b = rigidbody.m_proxy;
  if (!b) return;
  // Cleared first, so that FindBody skips this body when the colliders look for a new one.
  rigidbody.m_proxy = nullptr;
  b->removing = true;
  // The colliders go to the next body up, or become static, unless they are going away too.
  m_reattach.clear();
  // Copied to a separate list, since RemoveCollider edits solids and triggers.
  for (ColliderProxy* p : b->solids) m_reattach.push_back(p->collider);
  for (ColliderProxy* p : b->triggers) m_reattach.push_back(p->collider);
  for (Collider* c : m_reattach) {
    RemoveCollider(*c);
    if (StaysRegistered(*c)) AddCollider(*c);
  }
  m_reattach.clear();
  // SetBodyShape may have taken the body out already, and it doesn't put back a body that is being
  // removed.
  if (b->inWorld) m_world.removeRigidBody(b->body.get());
  rigidbody.m_pending = {};
  EraseValue(m_dirtyBodies, b);
  EraseValue(m_movedBodies, b);
  b->watch->body = nullptr;
  Unwatch(*b->watch);
  const std::size_t index = b->index;
  const std::size_t last = m_bodies.size() - 1;
  if (index != last) {
    m_bodies[index] = std::move(m_bodies[last]);
    m_bodies[index]->index = index;
  }
  m_bodies.pop_back();
}

void PhysicsWorldImpl::UpdateBody(Rigidbody& rigidbody) {
  BodyProxy* b = rigidbody.m_proxy;
  if (!b) return;
  btRigidBody& body = *b->body;
  if (b->kinematic != rigidbody.m_isKinematic) {
    // Bullet sorts bodies into static and moving lists when they are added: add it again.
    m_world.removeRigidBody(&body);
    b->inWorld = false;
    b->kinematic = rigidbody.m_isKinematic;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Runs after the kinematic flag is updated, because mass depends on it, and while the body is
    // out of the world, so AddToWorld puts it in its new list ready made.
    RebuildBody(*b);
    AddToWorld(*b);
  }
  ApplyConstraints(*b);
  RebuildBody(*b);
}

void PhysicsWorldImpl::ApplyConstraints(BodyProxy& b) {
  const RigidbodyConstraints c = b.rigidbody->m_constraints;
  // A factor of 0 locks an axis and 1 frees it: FreezePositionY alone gives (1, 0, 1).
  auto free = [c](RigidbodyConstraints flag) { return HasConstraint(c, flag) ? 0.0f : 1.0f; };
  b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
  b.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorldImpl::ApplyGravitySetting(BodyProxy& b) {
  btRigidBody& body = *b.body;
  if (b.rigidbody->m_useGravity && !b.kinematic) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(m_world.getGravity());
  } else {
    // The flag is needed besides the zero gravity: without it Bullet would put the world's gravity
    // back when the body is added or the world's gravity changes.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorldImpl::RebuildBody(BodyProxy& b) {
  if (b.removing) return;
  const Rigidbody& rb = *b.rigidbody;
  const btTransform pose = PoseOf(*b.transform);
  const btTransform toObject = pose.inverse();
  btCompoundShape& compound = *b.compound;
  // Backwards, because removing a child changes the order of those after it.
  for (int i = compound.getNumChildShapes() - 1; i >= 0; --i) compound.removeChildShapeByIndex(i);

  // The centre of mass is the mean of the collider centres weighted by volume: volume 1 at x = 0
  // and volume 3 at x = 4 give 12 / 4 = 3. With no volume it falls back to the body's origin.
  float volume = 0.0f;
  btVector3 weighted(0, 0, 0);
  for (ColliderProxy* s : b.solids) {
    RefreshShape(*s);
    s->local = toObject * ColliderPose(*s);
    volume += s->volume;
    weighted += s->local.getOrigin() * s->volume;
  }
  if (rb.m_autoCenterOfMass) {
    b.com = volume > 0.0f ? weighted / volume : btVector3(0, 0, 0);
  } else {
    b.com = ToBt(Vector3::Scale(b.transform->lossyScale(), rb.m_centerOfMass));
  }
  // Bullet puts a body's origin at its centre of mass, so the parts shift by -com: in that example
  // to -3 and +1.
  const btTransform fromCom(btQuaternion::getIdentity(), -b.com);
  // A lone collider at the centre of mass is the body's shape itself: no compound to walk.
  btCollisionShape* shape = &compound;
  if (b.solids.size() == 1 && b.solids[0]->shape && IsIdentity(fromCom * b.solids[0]->local)) {
    shape = b.solids[0]->shape.get();
  } else {
    for (ColliderProxy* s : b.solids)
      if (s->shape) compound.addChildShape(fromCom * s->local, s->shape.get());
  }
  SetBodyShape(b, shape);

  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(1, 1, 1);
    if (shape != &compound || compound.getNumChildShapes() > 0) {
      shape->calculateLocalInertia(rb.m_mass, inertia);
    } else {
      // With no shape to derive it from, a mass of 6 gets an inertia of 1 on each axis.
      inertia *= rb.m_mass / 6.0f;  // a unit cube's
    }
    body.setMassProps(rb.m_mass, inertia);
  }
  body.updateInertiaTensor();
  body.setFriction(rb.m_friction);
  ApplyGravitySetting(b);

  const btTransform centre = pose * btTransform(btQuaternion::getIdentity(), b.com);
  if (b.kinematic) {
    body.setWorldTransform(centre);
    // Bullet takes a kinematic body's velocity from the gap between these two transforms. Setting
    // both keeps a rebuild from looking like a move.
    body.setInterpolationWorldTransform(centre);
  } else {
    body.setCenterOfMassTransform(centre);
  }
  for (ColliderProxy* t : b.triggers) {
    RefreshShape(*t);
    // Stored relative to the body, so later moves can place the trigger without reading its
    // transform.
    t->local = toObject * ColliderPose(*t);
    if (!t->shape) continue;
    if (!t->object) {
      CreateObject(*t, pose * t->local);
    } else {
      t->object->setWorldTransform(pose * t->local);
      m_world.updateSingleAabb(t->object.get());
    }
  }
  // Outside the world there is no box to update; adding the body makes one.
  if (b.inWorld) m_world.updateSingleAabb(&body);
}

void PhysicsWorldImpl::SetBodyShape(BodyProxy& b, btCollisionShape* shape) {
  btRigidBody& body = *b.body;
  // Leaving here keeps an unchanged body in the world along with its cached contacts.
  if (body.getCollisionShape() == shape) return;
  // Bullet caches pair algorithms by shape type: a body changes shape out of the world.
  const bool readd = b.inWorld && !b.removing;
  if (b.inWorld) {
    m_world.removeRigidBody(&body);
    b.inWorld = false;
  }
  body.setCollisionShape(shape);
  if (readd) AddToWorld(b);
}

void PhysicsWorldImpl::AddToWorld(BodyProxy& b) {
  m_world.addRigidBody(b.body.get(),
                       b.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  // The player's body must never fall asleep while it is driven: no body sleeps.
  b.body->setActivationState(DISABLE_DEACTIVATION);
  // Repeated after adding, as addRigidBody may set the world's gravity on the body.
  ApplyGravitySetting(b);
}

// The cheap counterpart of RebuildBody: it moves the body and its triggers but leaves shape, mass
// and local poses alone, so it suits a move of the body's own transform only.
void PhysicsWorldImpl::PushBodyPose(BodyProxy& b) {
  const btTransform pose = PoseOf(*b.transform);
  const btTransform centre = pose * btTransform(btQuaternion::getIdentity(), b.com);
  if (b.kinematic) {
    // Bullet derives the kinematic body's velocity from this move during the step.
    b.body->setWorldTransform(centre);
  } else {
    b.body->setCenterOfMassTransform(centre);
  }
  for (ColliderProxy* t : b.triggers)
    if (t->object) {
      t->object->setWorldTransform(pose * t->local);
      m_world.updateSingleAabb(t->object.get());
    }
  m_world.updateSingleAabb(b.body.get());
}

void PhysicsWorldImpl::SyncTransforms() {
  if (m_movedWatches.empty()) return;
  // Collected before any flag is cleared: a body's own collider shares its transform.
  m_moved.clear();
  m_movedBodies.clear();
  for (TransformWatch* watch : m_movedWatches) {
    // Lets the next move put the watch in the queue again.
    watch->queued = false;
    // The write-back's own moves were cleared right after it: those are no code moves.
    if (!watch->transform->hasChanged) continue;
    if (watch->body) m_movedBodies.push_back(watch->body);
    m_moved.insert(m_moved.end(), watch->colliders.begin(), watch->colliders.end());
  }
  m_movedWatches.clear();
  for (BodyProxy* b : m_movedBodies) {
    PushBodyPose(*b);
    b->transform->hasChanged = false;
  }
  m_movedBodies.clear();

  m_reattach.clear();
  m_dirtyBodies.clear();
  for (ColliderProxy* p : m_moved) {
    p->transform->hasChanged = false;
    // A new parent may have brought it under another body, or away from one.
    BodyProxy* body = p->collider->CanMove() ? FindBody(*p->collider) : nullptr;
    // Three cases: another body means registering afresh, no body means moving a static object,
    // and the same body needs a rebuild only if scale or local pose changed. A body moved 5 units
    // with its children keeps their local poses, so nothing is rebuilt.
    if (body != p->body) {
      m_reattach.push_back(p->collider);
    } else if (!body) {
      UpdateStatic(*p);
    } else if (p->transform->lossyScale() != p->scale ||
               !NearlySame(PoseOf(*body->transform).inverse() * ColliderPose(*p), p->local)) {
      // Listed once, so a body with many moved colliders is rebuilt once.
      if (std::find(m_dirtyBodies.begin(), m_dirtyBodies.end(), body) == m_dirtyBodies.end())
        m_dirtyBodies.push_back(body);
    }
  }
  m_moved.clear();
  // Waits until the loop is over, because RemoveCollider frees proxies that m_moved points to.
  for (Collider* c : m_reattach) {
    RemoveCollider(*c);
    AddCollider(*c);
  }
  for (BodyProxy* b : m_dirtyBodies) RebuildBody(*b);
  m_reattach.clear();
  m_dirtyBodies.clear();
}

void PhysicsWorldImpl::ApplyPending(BodyProxy& b, float dt) {
  Rigidbody::Pending& f = b.rigidbody->m_pending;
  if (!f.any) return;
  // A kinematic body doesn't react to forces; what was queued for it is still cleared below rather
  // than kept.
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
    body.applyCentralForce(ToBt(f.force));
    body.applyTorque(ToBt(f.torque));
    // Setting a velocity directly bypasses the locked axes, hence the factor. Acceleration 10 with
    // dt 0.02 and a velocity change of 1 adds 0.2 + 1 = 1.2 on a free axis.
    const btVector3 dv = ToBt(f.acceleration * dt + f.velocityChange) * body.getLinearFactor();
    const btVector3 dw = (ToBt(f.angularAcceleration * dt + f.angularVelocityChange) +
                          body.getInvInertiaTensorWorld() * ToBt(f.angularImpulse)) *
                         body.getAngularFactor();
    body.setLinearVelocity(body.getLinearVelocity() + dv);
    body.setAngularVelocity(body.getAngularVelocity() + dw);
  }
  f = {};
}

void PhysicsWorldImpl::ApplyDrag(float dt) {
  for (auto& b : m_bodies) {
    if (b->kinematic) continue;
    const Rigidbody& rb = *b->rigidbody;
    btRigidBody& body = *b->body;
    // Dividing by 1 + drag * dt can't reverse the motion, however large the drag: drag 5 at dt
    // 0.02 scales by 1 / 1.1, about 0.91.
    if (rb.m_drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.m_drag * dt)));
    if (rb.m_angularDrag > 0.0f)
      body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.m_angularDrag * dt)));
  }
}

void PhysicsWorldImpl::WriteBack() {
  for (auto& owned : m_bodies) {
    BodyProxy& b = *owned;
    // A kinematic body follows its transform, so there is nothing to write back.
    if (b.kinematic) continue;
    // Undoes the shift to the centre of mass, turning Bullet's pose into the transform's.
    const btTransform pose = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.com);
    b.transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // These moves are the simulation's own, not code's: nothing to push next step.
    b.transform->hasChanged = false;
    // Moving the body moved these children too; a flag left set would send them through the next
    // sync.
    for (ColliderProxy* s : b.solids) s->transform->hasChanged = false;
    for (ColliderProxy* t : b.triggers) {
      t->transform->hasChanged = false;
      if (t->object) t->object->setWorldTransform(pose * t->local);
    }
  }
}

void PhysicsWorldImpl::Step(float dt) {
  SyncTransforms();
  for (auto& b : m_bodies) {
    ApplyPending(*b, dt);
    // Taken after the queued forces but before the solver, so it holds the velocity a body brings
    // into a collision, not the one it leaves with.
    b->preStepVelocity = b->body->getLinearVelocity();
  }
  // One step of exactly dt: no substeps, no interpolation.
  m_contacts.BeginStep();
  m_world.stepSimulation(dt, 0, dt);
  ApplyDrag(dt);
  WriteBack();
  ++m_steps;
  // Runs after the write-back, so handlers see the poses this step produced, and outside
  // stepSimulation, so they can add or remove objects.
  m_contacts.Gather(m_dispatcher);
  m_contacts.Dispatch();
}

void PhysicsWorldImpl::DrawColliders() { m_world.debugDrawWorld(); }

Vector3 PhysicsWorldImpl::gravity() const { return FromBt(m_world.getGravity()); }

void PhysicsWorldImpl::SetGravity(Vector3 gravity) {
  // A silent guard for direct callers; Physics::SetGravity has already warned.
  if (!IsFinite(gravity)) return;
  m_world.setGravity(ToBt(gravity));
  // Passes the new value to bodies that use gravity and keeps the others at zero.
  for (auto& b : m_bodies) ApplyGravitySetting(*b);
}

}  // namespace engine::detail
