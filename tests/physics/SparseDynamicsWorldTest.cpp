#include "physics/SparseDynamicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using engine::detail::SparseDynamicsWorld;

/// One Bullet world and what it owns, made by the stock world class or by the sparse one.
template <class WorldT>
struct Rig {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  WorldT world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape slab{btVector3(20.0f, 1.0f, 20.0f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btRigidBody> kinematic;
  std::unique_ptr<btCollisionObject> riding;  // a trigger carried along by the kinematic body

  Rig() {
    world.setForceUpdateAllAabbs(false);
    AddStatic(&slab, btVector3(0, -1, 0));
    for (int i = 0; i < 40; ++i)
      AddStatic(&box, btVector3(static_cast<float>(i % 8) * 1.5f - 6.0f, 0.5f,
                                static_cast<float>(i / 8) * 1.5f - 4.0f));
    for (int i = 0; i < 6; ++i) AddBody(i);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &box);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(btVector3(-8, 1.5f, -3.7f));
    kinematic = std::make_unique<btRigidBody>(info);
    kinematic->setCollisionFlags(kinematic->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    kinematic->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(kinematic.get());
    riding = std::make_unique<btCollisionObject>();
    riding->setCollisionShape(&box);
    riding->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    riding->setActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(riding.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    AddBody(6);  // last in the world's array: the first removal moves it to the front
  }
  ~Rig() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
      world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }

  void AddBody(int i) {
    btVector3 inertia;
    box.calculateLocalInertia(2.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(2.0f, nullptr, &box, inertia);
    info.m_startWorldTransform.setIdentity();
    // Two stacks that meet: bodies in one island, then in two.
    info.m_startWorldTransform.setOrigin(
        btVector3(static_cast<float>(i % 2) * 0.9f - 5.4f, 2.0f + static_cast<float>(i) * 1.1f, -3.7f));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }

  void AddStatic(btCollisionShape* shape, btVector3 at) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    object->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    statics.push_back(std::move(object));
  }

  void Step(int step) {
    // The kinematic body sweeps through the stacks, its trigger riding above it.
    btTransform pose = kinematic->getWorldTransform();
    pose.setOrigin(pose.getOrigin() + btVector3(0.05f, 0, 0));
    kinematic->setWorldTransform(pose);
    riding->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), pose.getOrigin() + btVector3(0, 1, 0)));
    world.updateSingleAabb(riding.get());
    // Removals reorder the world's array: a static box in the middle, then a body taken out and put back.
    if (step == 60) world.removeCollisionObject(statics[3].get());
    if (step == 90) {
      world.removeRigidBody(bodies[1].get());
      world.addRigidBody(bodies[1].get());
    }
    world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
  }
};

bool SameBits(const btTransform& a, const btTransform& b) {
  btTransformFloatData da, db;
  a.serializeFloat(da);
  b.serializeFloat(db);
  return std::memcmp(&da, &db, sizeof da) == 0;
}

// The sparse passes must leave the simulation exactly as Bullet's full passes do: the same
// poses bit for bit, through contacts, islands that merge and split, a kinematic pusher, and
// removals that reorder the world's object array.
TEST(SparseDynamicsWorld, StepsExactlyAsTheStockWorld) {
  auto stock = std::make_unique<Rig<btDiscreteDynamicsWorld>>();
  auto sparse = std::make_unique<Rig<SparseDynamicsWorld>>();
  EXPECT_EQ(sparse->world.moverCount(), 9)
      << "seven bodies, the kinematic body and its trigger; no static box";
  for (int step = 0; step < 240; ++step) {
    stock->Step(step);
    sparse->Step(step);
    for (std::size_t i = 0; i < stock->bodies.size(); ++i) {
      const btRigidBody& a = *stock->bodies[i];
      const btRigidBody& b = *sparse->bodies[i];
      ASSERT_TRUE(SameBits(a.getWorldTransform(), b.getWorldTransform()))
          << "body " << i << " at step " << step;
      // Islands numbered as Bullet numbers them: the solver takes them in that order.
      ASSERT_EQ(a.getIslandTag(), b.getIslandTag()) << "body " << i << " at step " << step;
    }
    for (std::size_t i = 0; i < stock->statics.size(); ++i)
      ASSERT_EQ(stock->statics[i]->getIslandTag(), sparse->statics[i]->getIslandTag()) << "static " << i;
    ASSERT_EQ(stock->dispatcher.getNumManifolds(), sparse->dispatcher.getNumManifolds()) << "step " << step;
  }
  // The stacks fell, were pushed and came to rest: the run covered contacts, not free fall only.
  EXPECT_LT(stock->bodies[5]->getWorldTransform().getOrigin().y(), 4.0f);
  EXPECT_GT(stock->dispatcher.getNumManifolds(), 3);
}

}  // namespace
