/*
 * Keeps a list of the objects that can move and runs Bullet's per-step passes over that list
 * instead of the whole world. Adding an object either lists it or writes its fixed island values
 * once; removing it takes it off the list. Each step saveKinematicState sorts the list into world
 * order, and the island manager, which reads the same list through a pointer, relies on that order
 * when it numbers the bodies.
 */
#include "physics/SparseDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace engine::detail {

namespace {

bool Moves(const btCollisionObject& object) { return !object.isStaticObject() || object.isActive(); }

}  // namespace

/// Island tags for the movers alone. Bullet's own version walks every object to give static and
/// kinematic ones tag -1 each step; here they got it when added (kinematic bodies are movers and
/// get it here as before).
class SparseDynamicsWorld::Islands final : public btSimulationIslandManager {
 public:
  explicit Islands(const std::vector<btCollisionObject*>& movers) : m_movers(&movers) {}

  // Numbers the dynamic movers from 0 without gaps, as the union-find holds one element for each:
  // dynamic, kinematic, dynamic gives tags 0 and 1 and a size of 2. The tags must be set before
  // findUnions, which joins touching pairs by them.
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* object : *m_movers) {
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(1.0f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  // Counts in the same order as updateActivationState, so the list must not change between the two
  // calls, or a body would read another one's island.
  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* object : *m_movers) {
      if (!object->isStaticOrKinematicObject()) {
        object->setIslandTag(getUnionFind().find(index));
        // Bullet later uses this value to index the world's full object array, so a position in
        // m_movers would pick the wrong object.
        getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
        object->setCompanionId(-1);
        ++index;
      } else {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
      }
    }
  }

 private:
  const std::vector<btCollisionObject*>* m_movers;
};

SparseDynamicsWorld::SparseDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                         btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
  m_movers.reserve(64);
  // The base made its own island manager; this one takes its place, made and freed the same way.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  void* memory = btAlignedAlloc(sizeof(Islands), 16);
  m_islandManager = new (memory) Islands(m_movers);
  m_ownsIslandManager = true;
}

// m_movers is gone before the base destructor frees the island manager, so the destructor of
// Islands must not read the list.
SparseDynamicsWorld::~SparseDynamicsWorld() = default;

void SparseDynamicsWorld::Track(btCollisionObject* object) {
  if (!Moves(*object)) {
    // What the full passes would write into it every step.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1.0f);
    return;
  }
  // The search keeps entries unique: the base addRigidBody calls the virtual addCollisionObject,
  // so one body arrives here twice.
  if (std::find(m_movers.begin(), m_movers.end(), object) == m_movers.end()) m_movers.push_back(object);
}

void SparseDynamicsWorld::Untrack(btCollisionObject* object) {
  m_movers.erase(std::remove(m_movers.begin(), m_movers.end(), object), m_movers.end());
}

void SparseDynamicsWorld::SortMovers() {
  auto byIndex = [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  };
  if (!std::is_sorted(m_movers.begin(), m_movers.end(), byIndex))
    std::sort(m_movers.begin(), m_movers.end(), byIndex);
}

void SparseDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  // The base goes first because it assigns the world array index that SortMovers compares.
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  Track(object);
}

void SparseDynamicsWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  Track(body);
}

void SparseDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  Track(body);
}

void SparseDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  Untrack(object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SparseDynamicsWorld::removeRigidBody(btRigidBody* body) {
  Untrack(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void SparseDynamicsWorld::updateAabbs() {
  // While this flag is set, Bullet's full pass runs and the mover list saves nothing here.
  if (getForceUpdateAllAabbs()) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  SortMovers();
  for (btCollisionObject* object : m_movers)
    if (object->isActive()) updateSingleAabb(object);
}

void SparseDynamicsWorld::saveKinematicState(btScalar timeStep) {
  // The step's first pass: later ones (boxes, islands) keep this order.
  SortMovers();
  for (btCollisionObject* object : m_movers) {
    btRigidBody* body = btRigidBody::upcast(object);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

}  // namespace engine::detail
