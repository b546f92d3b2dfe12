/*
 * Checks the relays that pass an object's trigger and collision events to registered callbacks. A
 * callback is registered through a collider, but the relay sits on the collider's object, so
 * colliders of one object share it and a later registration for a phase replaces the earlier one.
 * The tests move a ball in and out of contact, step the World so that physics runs, and compare
 * what the callbacks recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "framework/TarnCollision.h"
#include "framework/TarnTrigger.h"
#include "support/World.h"

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;
using skyfare::test::World;
using Vesk::RiloCollision;
using Vesk::RiloTrigger;
using Vesk::TarnCollision;
using Vesk::TarnTrigger;

namespace {

// A static trigger gate with two colliders, and a ball on a rigid body that is moved in and out.
struct Gate {
  GameObject& gate;
  BoxCollider& box;
  SphereCollider& sphere;
  GameObject& ball;
  SphereCollider& ballCollider;

  explicit Gate(World& w)
      : gate(w.Create("Gate")),
        box(gate.AddComponent<BoxCollider>()),
        sphere(gate.AddComponent<SphereCollider>()),
        ball(w.Create("Ball")),
        ballCollider(ball.AddComponent<SphereCollider>()) {
    box.SetSize(Vector3(2, 2, 2));
    box.SetIsTrigger(true);
    sphere.SetIsTrigger(true);
    // Without gravity the ball stays where a test puts it, so contact changes come from MoveBall
    // alone.
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    MoveBall(Vector3(10, 0, 0));
  }
  void MoveBall(Vector3 p) { ball.transform().SetPosition(p); }
};

// The entry names the object of the collider passed in, which shows that the callback receives the
// other side of the contact.
RiloTrigger::Callback Note(std::vector<std::string>& journal, const char* text) {
  return [&journal, text](Collider& other) {
    journal.push_back(std::string(text) + ":" + other.gameObject().name);
  };
}

TEST(ContactRelays, TriggerRelayIsOnePerObjectAndTheLastRegistrationWins) {
  World w;
  Gate g(w);
  std::vector<std::string> journal;
  Collider* entered = nullptr;
  TarnTrigger::OnTriggerEnter(g.box, Note(journal, "first"));
  EXPECT_EQ(g.gate.GetComponents<RiloTrigger>().size(), 1u);
  TarnTrigger::OnTriggerExit(g.sphere, Note(journal, "exit"));
  // Registered through the sphere, yet it replaces the enter callback set through the box, because
  // both colliders lead to the same relay.
  TarnTrigger::OnTriggerEnter(g.sphere, [&](Collider& other) {
    entered = &other;
    journal.emplace_back("second");
  });
  EXPECT_EQ(g.gate.GetComponents<RiloTrigger>().size(), 1u);  // one relay for both colliders
  w.Step(3);
  EXPECT_TRUE(journal.empty());

  g.MoveBall(Vector3(0, 0, 0));
  // Three frames of 1/64 s contain at least two physics steps of 0.02 s, so an enter that wrongly
  // repeated would show up here.
  w.Step(3);
  // Both of the gate's colliders report the ball, each once, to the one relay: no stay callback.
  EXPECT_EQ(journal, (std::vector<std::string>{"second", "second"}));
  EXPECT_EQ(entered, &g.ballCollider);  // the collider that entered, not the gate's own

  journal.clear();
  g.MoveBall(Vector3(10, 0, 0));
  w.Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"exit:Ball", "exit:Ball"}));

  journal.clear();
  // Clearing through the box removes the exit callback that was set through the sphere; the enter
  // callback is untouched.
  TarnTrigger::OnTriggerExit(g.box, nullptr);  // an absent callback clears the phase
  g.MoveBall(Vector3(0, 0, 0));
  w.Step(3);
  g.MoveBall(Vector3(10, 0, 0));
  w.Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"second", "second"}));
}

TEST(ContactRelays, TriggerStayIsCalledEveryPhysicsStepWhileInside) {
  World w;
  Gate g(w);
  // With the sphere still enabled, both colliders would report the ball and the count would
  // double.
  g.sphere.SetEnabled(false);
  int stays = 0;
  TarnTrigger::OnTriggerStay(g.box, [&stays](Collider&) { ++stays; });
  g.MoveBall(Vector3(0, 0, 0));
  // The expected number comes from the engine's own step counter, so it does not depend on how
  // frames and physics steps line up. With 25 steps, for example, 24 stays are expected.
  const std::uint64_t before = w.engine().GetSubsystem<engine::PhysicsWorld>().stepCount();
  w.Step(32);
  const auto steps = static_cast<int>(w.engine().GetSubsystem<engine::PhysicsWorld>().stepCount() - before);
  EXPECT_EQ(stays, steps - 1);  // every step after the one that entered
}

TEST(ContactRelays, CollisionRelayPassesTheRecordOfEachPhase) {
  World w;
  GameObject& ground = w.Create("Ground");
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.SetSize(Vector3(20, 1, 20));
  GameObject& ball = w.Create("Ball");
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  ball.transform().SetPosition(Vector3(0, 1.2f, 0));

  std::vector<std::string> journal;
  auto note = [&journal](const char* phase) {
    return RiloCollision::Callback([&journal, phase](const Collision& c) {
      // The record names the other object, so a callback registered on the ground sees the ball.
      journal.push_back(std::string(phase) + ":" + c.gameObject->name);
    });
  };
  TarnCollision::OnCollisionEnter(floor, note("enter"));
  TarnCollision::OnCollisionExit(floor, note("exit"));
  // A null stay callback is accepted, and the time the ball spends resting on the floor adds
  // nothing to the journal.
  TarnCollision::OnCollisionStay(floor, nullptr);
  EXPECT_EQ(ground.GetComponents<RiloCollision>().size(), 1u);
  EXPECT_EQ(ground.GetComponents<RiloTrigger>().size(), 0u);

  w.StepSeconds(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter:Ball"}));

  ball.transform().SetPosition(Vector3(0, 5, 0));
  // With gravity off and the velocity cleared, the lifted ball cannot fall back and cause a second
  // enter.
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  ball.GetComponent<Rigidbody>()->SetVelocity(Vector3::Zero());
  w.Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
}

}  // namespace
