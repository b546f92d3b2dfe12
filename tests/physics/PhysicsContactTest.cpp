/*
 * Checks which trigger and collision calls reach which objects, in which step and with what data.
 * ContactLog components record the calls as they arrive, with hook, step number and the other
 * object's name; the tests then compare counts or whole sequences with what the geometry demands.
 * Positions are chosen so that overlaps follow from simple sums, and bodies are moved either by a
 * set velocity or by writing the transform between steps. The last test uses handlers that
 * destroy, disable or throw in the middle of the delivery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "physics/PhysicsTestKit.h"

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using skyfare::test::Ball;
using skyfare::test::ContactLog;
using skyfare::test::Ground;
using skyfare::test::PhysicsOf;
using skyfare::test::StaticBox;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Names = std::vector<std::string>;

namespace {

/// Notes the ball's position at each step, as the step will see it.
struct PoseProbe : engine::Behaviour {
  std::map<std::uint64_t, Vector3> at;
  // FixedUpdate runs before the step is counted, so the coming step has the number stepCount() +
  // 1, which makes the keys match the step numbers in the contact log.
  void FixedUpdate() override { at[PhysicsOf(*world).stepCount() + 1] = transform().position(); }
  // Must be set before the first step, since FixedUpdate dereferences it.
  World* world = nullptr;
};

/// Inside or not, step by step, from the Enter and Exit calls of a log.
std::map<std::uint64_t, bool> InsideByStep(const ContactLog& log, std::uint64_t last) {
  // Relies on the entries being in step order, because `e` only moves forward. The state carries
  // over steps without entries, the step of the Enter counts as inside, and the step of the Exit
  // as outside.
  std::map<std::uint64_t, bool> inside;
  bool now = false;
  std::size_t e = 0;
  for (std::uint64_t step = 1; step <= last; ++step) {
    for (; e < log.entries.size() && log.entries[e].step == step; ++e) {
      if (log.entries[e].hook == "TriggerEnter") now = true;
      if (log.entries[e].hook == "TriggerExit") now = false;
    }
    inside[step] = now;
  }
  return inside;
}

TEST(PhysicsContact, BodyThroughATriggerGetsOneEnterStayEveryStepAndOneExitOnBothSides) {
  // Many passes through a 2 m trigger cube: slow and fast, through the middle and grazing the
  // edges, with a ball and with a box. Slow passes are where stale cached points would show.
  for (int i = 0; i < 52; ++i) {
    // The first four creep along a face, barely overlapping it.
    const bool creep = i < 4;
    // Creeping passes run at 0.2 to 0.35 m/s, the others from 0.3 up to about 19.6 m/s. Even the
    // fastest covers only about 0.39 m per step, so no pass can jump over the 2 m cube.
    const float speed =
        creep ? 0.2f + 0.05f * static_cast<float>(i) : 0.3f + 0.41f * static_cast<float>(i - 4);
    // Contact is possible while the offset is within 1.5, half the cube plus the mover's 0.5.
    // Creeping passes overlap by 0.03 to 0.06 m; the rest sweep from -1.4 to about 1.38.
    const float offset =
        creep ? -1.47f + 0.01f * static_cast<float>(i) : -1.4f + 0.0591f * static_cast<float>(i - 4);
    // A slightly different start for each pass shifts where the steps fall relative to the cube's
    // faces.
    const float start = -2.2f - 0.0173f * static_cast<float>(i);
    const bool ball = i % 2 == 0;
    const std::string what = std::string(ball ? "ball" : "box") + " pass " + std::to_string(i);
    World w;
    GameObject& gate = StaticBox(w, "Gate", {0, 0, 0}, {2, 2, 2}, true);
    auto& gateLog = gate.AddComponent<ContactLog>();
    GameObject& mover = ball ? Ball(w, "Mover", {start, offset, 0}) : w.Create("Mover");
    if (!ball) {
      mover.transform().SetPosition({start, offset, 0});
      mover.AddComponent<BoxCollider>();
      mover.AddComponent<Rigidbody>().SetUseGravity(false);
    }
    auto& moverLog = mover.AddComponent<ContactLog>();
    auto& probe = mover.AddComponent<PoseProbe>();
    probe.world = &w;
    auto& rb = *mover.GetComponent<Rigidbody>();
    rb.SetAngularDrag(0);
    rb.SetVelocity({speed, 0, 0});
    // Enough steps to go from the start to x = 2.2, plus two. Contact ends by x = 1.5, so the Exit
    // falls within the run.
    StepPhysics(w, static_cast<int>((2.2f - start) / (speed * 0.02f)) + 2);

    for (ContactLog* log : {&gateLog, &moverLog}) {
      ASSERT_EQ(log->Count("TriggerEnter"), 1) << what;
      ASSERT_EQ(log->Count("TriggerExit"), 1) << what;
      const auto* enter = log->First("TriggerEnter");
      const auto* exit = log->First("TriggerExit");
      // Enter and Exit take the place of Stay in their own steps: entering at step 5 and leaving
      // at step 9 leaves Stay for 6, 7 and 8.
      EXPECT_EQ(log->Count("TriggerStay"), static_cast<int>(exit->step - enter->step - 1)) << what;
      for (const auto& e : log->entries) {
        if (e.hook != "TriggerStay") continue;
        EXPECT_TRUE(e.step > enter->step && e.step < exit->step) << what;
      }
    }
    EXPECT_EQ(gateLog.First("TriggerEnter")->other, "Mover");
    EXPECT_EQ(moverLog.First("TriggerEnter")->other, "Gate");

    // Exact against the geometry: inside on every step whose pose overlaps, and on no other.
    const std::uint64_t last = PhysicsOf(w).stepCount();
    auto inside = InsideByStep(moverLog, last);
    int mismatches = 0;
    for (const auto& [step, p] : probe.at) {
      // The probe writes for the coming step, so a note may exist for a step that has not run.
      if (step > last) continue;
      // How far the centre lies outside the cube on each axis, zero when it is within the cube's
      // span.
      const float dx = std::max(std::fabs(p.x) - 1.0f, 0.0f);
      const float dy = std::max(std::fabs(p.y) - 1.0f, 0.0f);
      // Negative means overlap. The ball uses the straight distance, the box the larger axis
      // distance. A centre at (-1.3, -1.4) has dx 0.3 and dy 0.4: the ball just touches, 0.5 - 0.5
      // = 0, while the box overlaps by 0.1.
      const float gap = ball ? std::sqrt(dx * dx + dy * dy) - 0.5f : std::max(dx, dy) - 0.5f;
      // At a hair's breadth, rounding could decide either way, so such steps are left out of the
      // comparison.
      if (std::fabs(gap) < 1e-3f) continue;  // too close to call
      mismatches += inside[step] != (gap < 0.0f);
    }
    EXPECT_EQ(mismatches, 0) << what;
  }
}

TEST(PhysicsContact, SwitchingTheTriggerOffInsideDropsThePairAndOnAgainEntersAfresh) {
  struct Row {
    const char* what;
    std::function<void(GameObject&, bool)> turn;
  };
  const Row rows[] = {
      {"collider enabled flag",
       [](GameObject& go, bool on) { go.GetComponent<BoxCollider>()->SetEnabled(on); }},
      {"object activation", [](GameObject& go, bool on) { go.SetActive(on); }},
  };
  for (const Row& row : rows) {
    World w;
    GameObject& gate = StaticBox(w, "Gate", {0, 0, 0}, {4, 4, 4}, true);
    auto& gateLog = gate.AddComponent<ContactLog>();
    GameObject& ball = Ball(w, "Ball", {0, 0, 0});
    auto& ballLog = ball.AddComponent<ContactLog>();
    // The ball has no gravity and hangs in the middle of the gate, so whatever the log gains later
    // comes from the switching alone.
    StepPhysics(w, 3);
    EXPECT_EQ(ballLog.Sequence(), (Names{"TriggerEnter:Gate", "TriggerStay:Gate", "TriggerStay:Gate"}))
        << row.what;
    row.turn(gate, false);
    StepPhysics(w, 3);
    // Switching off ends the pair silently: neither side hears an Exit, and nothing is added while
    // the gate is off.
    EXPECT_EQ(ballLog.Count("TriggerExit"), 0) << row.what;
    EXPECT_EQ(ballLog.entries.size(), 3u) << row.what;
    row.turn(gate, true);
    // The pair starts over with Enter, not with a further Stay, although the ball never moved.
    StepPhysics(w, 2);
    EXPECT_EQ(ballLog.Sequence(), (Names{"TriggerEnter:Gate", "TriggerStay:Gate", "TriggerStay:Gate",
                                         "TriggerEnter:Gate", "TriggerStay:Gate"}))
        << row.what;
    EXPECT_EQ(gateLog.Count("TriggerEnter"), 2) << row.what;
    EXPECT_EQ(gateLog.Count("TriggerExit"), 0) << row.what;
  }
}

TEST(PhysicsContact, WhoTakesPartAndWhoHearsOfIt) {
  World w;
  // A static trigger over a static box: neither side has a body, so nothing happens.
  GameObject& zone = StaticBox(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  StaticBox(w, "Rock", {0, 0, 0});

  // A body whose collider sits on a child: the child and the body's object both hear.
  GameObject& bike = w.Create("Bike");
  bike.transform().SetPosition({20, 0, 0});
  bike.AddComponent<Rigidbody>().SetUseGravity(false);
  auto& bikeLog = bike.AddComponent<ContactLog>();
  GameObject& hull = w.Create("Hull", &bike.transform());
  hull.AddComponent<BoxCollider>();
  auto& hullLog = hull.AddComponent<ContactLog>();
  // A trigger riding on the body: it touches the body's own hull but never reports it.
  GameObject& sensor = w.Create("Sensor", &bike.transform());
  auto& sensorBox = sensor.AddComponent<BoxCollider>();
  // Reaches from 18.5 to 21.5 along x. The post begins at 21.0, so the sensor overlaps it by 0.5
  // m, while the hull ends at 20.5 and stays clear.
  sensorBox.SetSize({3, 3, 3});
  sensorBox.SetIsTrigger(true);
  auto& sensorLog = sensor.AddComponent<ContactLog>();
  GameObject& post = StaticBox(w, "Post", {21.5f, 0, 0});  // inside the sensor, clear of the hull
  auto& postLog = post.AddComponent<ContactLog>();

  // A kinematic body counts as a body for triggers.
  GameObject& lift = w.Create("Lift");
  lift.transform().SetPosition({40, 0, 0});
  lift.AddComponent<BoxCollider>();
  lift.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& liftLog = lift.AddComponent<ContactLog>();
  // The shaft has no body, so the kinematic lift alone makes this pair count.
  StaticBox(w, "Shaft", {40, 0, 0}, {3, 3, 3}, true);
  GameObject& gate = StaticBox(w, "Gate", {0, 0, 30}, {4, 4, 4}, true);
  auto& gateLog = gate.AddComponent<ContactLog>();

  StepPhysics(w, 2);
  EXPECT_TRUE(zoneLog.entries.empty()) << "a trigger pair needs a body on one side";
  EXPECT_EQ(sensorLog.Sequence(), (Names{"TriggerEnter:Post", "TriggerStay:Post"}));
  // The bike's object has no collider itself; it hears what its child's trigger touches.
  EXPECT_EQ(bikeLog.Sequence(), (Names{"TriggerEnter:Post", "TriggerStay:Post"}))
      << "the body's object hears too";
  EXPECT_EQ(postLog.Sequence(), (Names{"TriggerEnter:Sensor", "TriggerStay:Sensor"}));
  EXPECT_TRUE(hullLog.entries.empty()) << "the hull touches nothing but its own sensor";
  EXPECT_EQ(liftLog.Sequence(), (Names{"TriggerEnter:Shaft", "TriggerStay:Shaft"}));

  // Driving the bike into a gate: the hull's contacts reach the hull and the bike.
  bike.transform().SetPosition({0, 0, 30});
  // A single step, so the new pairs show Enter without a Stay. The gate hears the hull and the
  // sensor as two colliders, though they belong to one body.
  StepPhysics(w, 1);
  EXPECT_EQ(hullLog.Sequence(), (Names{"TriggerEnter:Gate"}));
  EXPECT_EQ(gateLog.Sequence(), (Names{"TriggerEnter:Hull", "TriggerEnter:Sensor"}));
  // The body's object is called once for each child collider, so one gate counts twice here.
  EXPECT_EQ(bikeLog.Count("TriggerEnter"), 3)
      << "Post, then the gate through the hull and through the sensor";
  EXPECT_EQ(bikeLog.Count("TriggerExit"), 1) << "the sensor left the post";
  EXPECT_EQ(postLog.Count("TriggerExit"), 1);
}

TEST(PhysicsContact, TriggersMeetPlanesAndMeshesToo) {
  World w;
  Ground(w);
  w.Create("Ramp").AddComponent<engine::MeshCollider>().SetTriangles({{20, 0, -5}, {30, 0, -5}, {30, 0, 5}},
                                                                     {0, 1, 2});
  // The solid ball has a radius of 0.5 and the trigger below it one of 1. At the heights used, the
  // trigger can dip into a surface while the ball stays clear, so no collision calls mix in.
  GameObject& probe = Ball(w, "Probe", {0, 3, 0});
  auto& log = probe.AddComponent<ContactLog>();
  GameObject& feeler = w.Create("Feeler", &probe.transform());
  auto& sphere = feeler.AddComponent<engine::SphereCollider>();
  sphere.SetRadius(1.0f);
  sphere.SetIsTrigger(true);
  struct Row {
    const char* what;
    Vector3 at;
    Names expected;  // calls heard in the two steps after the move
  };
  // The rows are one continuous path: the Exit in the third needs the dip in the second. At y =
  // 0.9 the trigger reaches 0.1 below the ground, at 1.1 it ends 0.1 above it. At 0.8 over the
  // mesh it reaches both surfaces.
  const Row rows[] = {
      {"clear of the ground", {0, 3, 0}, {}},
      {"dipping into the ground", {0, 0.9f, 0}, {"TriggerEnter:Ground", "TriggerStay:Ground"}},
      {"lifted clear", {0, 1.1f, 0}, {"TriggerExit:Ground"}},
      {"over the mesh",
       {25, 0.8f, 0},
       {"TriggerEnter:Ground", "TriggerEnter:Ramp", "TriggerStay:Ground", "TriggerStay:Ramp"}},
  };
  for (const Row& row : rows) {
    // Only the log is reset between rows; the contacts themselves carry over.
    log.entries.clear();
    probe.transform().SetPosition(row.at);
    StepPhysics(w, 2);
    EXPECT_EQ(log.Sequence(), row.expected) << row.what;
  }
}

TEST(PhysicsContact, CollisionEnterStayExitCarryTheRecord) {
  World w;
  GameObject& ground = Ground(w);
  auto& groundLog = ground.AddComponent<ContactLog>();
  GameObject& crate = w.Create("Crate");
  crate.transform().SetPosition({0, 2, 0});
  auto& crateBox = crate.AddComponent<BoxCollider>();
  auto& crateBody = crate.AddComponent<Rigidbody>();
  auto& crateLog = crate.AddComponent<ContactLog>();
  w.StepSeconds(2.0f);

  ASSERT_EQ(crateLog.Count("CollisionEnter"), 1);
  EXPECT_EQ(crateLog.Count("CollisionExit"), 0);
  // The crate's view of the first touch: `collider` is the other side, `thisCollider` its own.
  const Collision& enter = crateLog.collisions.front();
  EXPECT_EQ(enter.collider.get(), ground.GetComponent<Collider>());
  EXPECT_FALSE(enter.rigidbody) << "the ground is static";
  EXPECT_EQ(enter.gameObject.get(), &ground);
  EXPECT_EQ(enter.thisCollider.get(), &crateBox);
  ASSERT_GT(enter.contactCount, 0);
  for (int i = 0; i < enter.contactCount; ++i) {
    EXPECT_NEAR(enter.GetContact(i).normal.y, 1.0f, 1e-4f) << "from the ground towards the crate";
    EXPECT_NEAR(enter.GetContact(i).point.y, 0.0f, 0.05f);
  }
  // Falling 1.5 m: about 5.4 m/s at impact; the ground moves up relative to the crate.
  EXPECT_NEAR(enter.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.3f);
  // The fall takes about 0.55 s, which leaves some 1.45 s, about 72 steps, in contact.
  EXPECT_GT(crateLog.Count("CollisionStay"), 50);

  ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);
  // The ground's view of the same touch. The roles are swapped, and the normal and the relative
  // velocity change sign.
  const Collision& seen = groundLog.collisions.front();
  EXPECT_EQ(seen.collider.get(), &crateBox);
  EXPECT_EQ(seen.rigidbody.get(), &crateBody);
  EXPECT_EQ(seen.gameObject.get(), &crate);
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-4f);
  EXPECT_NEAR(seen.relativeVelocity.y, -enter.relativeVelocity.y, 1e-5f);
  EXPECT_EQ(groundLog.Count("CollisionStay"), crateLog.Count("CollisionStay"));

  // Lifted by code to end the contact; the next step has to notice it and tell both sides.
  crate.transform().SetPosition({0, 5, 0});
  StepPhysics(w, 2);
  EXPECT_EQ(crateLog.Count("CollisionExit"), 1);
  EXPECT_EQ(groundLog.Count("CollisionExit"), 1);
  EXPECT_EQ(crateLog.collisions.back().contactCount, 0) << "an exit has no contact points";
  EXPECT_EQ(crateLog.collisions.back().collider.get(), ground.GetComponent<Collider>());
}

TEST(PhysicsContact, CompoundChildrenReportTheirOwnContacts) {
  World w;
  Ground(w);
  GameObject& cart = w.Create("Cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<Rigidbody>();
  for (float z : {-1.0f, 1.0f}) {
    GameObject& wheel = w.Create(z < 0 ? "Rear" : "Front", &cart.transform());
    wheel.transform().SetLocalPosition({0, 0, z});
    wheel.AddComponent<BoxCollider>().SetSize({1, 1, 0.5f});
  }
  // The kerb's top is at 0.5 and lies under the front wheel only. That wheel lands first, and the
  // rear one goes on down to the ground, so each child has a different first contact.
  GameObject& kerb = StaticBox(w, "Kerb", {0, 0.25f, 1}, {4, 0.5f, 1});
  GameObject::Find("Front")->AddComponent<ContactLog>();
  GameObject::Find("Rear")->AddComponent<ContactLog>();
  w.StepSeconds(2.0f);
  auto* front = GameObject::Find("Front")->GetComponent<ContactLog>();
  auto* rear = GameObject::Find("Rear")->GetComponent<ContactLog>();
  ASSERT_GE(front->Count("CollisionEnter"), 1);
  EXPECT_EQ(front->First("CollisionEnter")->other, "Kerb");
  // Neither wheel may be given a contact that belongs to its sibling, although both are part of
  // one body.
  for (const Collision& c : front->collisions) EXPECT_EQ(c.thisCollider->gameObject().name, "Front");
  ASSERT_GE(rear->Count("CollisionEnter"), 1);
  EXPECT_EQ(rear->First("CollisionEnter")->other, "Ground");
  for (const Collision& c : rear->collisions) EXPECT_EQ(c.thisCollider->gameObject().name, "Rear");
  (void)kerb;
}

// Handlers that break things: the step goes on and nothing dangles.
struct Breaker : engine::Behaviour {
  // Left empty for listeners that merely count.
  std::function<void(Breaker&, Collider&)> onEnter;
  int* enters = nullptr;  // outlives the object
  void OnTriggerEnter(Collider& other) override {
    // Counted before the handler acts, so a call that throws or destroys the object is still
    // recorded.
    ++*enters;
    if (onEnter) onEnter(*this, other);
  }
};

TEST(PhysicsContact, HandlersMayDestroyDisableOrThrow) {
  struct Row {
    const char* what;
    std::function<void(Breaker&, Collider&)> act;
    int secondEnters;  // enters heard by the gate's second listener
    int ballEnters;    // enters heard by the ball's listener
    const char* log;
  };
  // Destroy is deferred, so the remaining listeners still hear the Enter. Destroying at once, or
  // disabling or deactivating the other side, ends the pair on the spot and the remaining calls
  // are dropped. An exception is caught and logged for that one handler, and the others still run.
  const Row rows[] = {
      {"destroys its own object", [](Breaker& b, Collider&) { engine::Object::Destroy(b.gameObject()); }, 1,
       1, nullptr},
      {"destroys its own object at once",
       [](Breaker& b, Collider&) { engine::Object::DestroyImmediate(b.gameObject()); }, 0, 0, nullptr},
      {"disables the other collider", [](Breaker&, Collider& other) { other.SetEnabled(false); }, 0, 0,
       nullptr},
      {"deactivates the other object", [](Breaker&, Collider& other) { other.gameObject().SetActive(false); },
       0, 0, nullptr},
      {"throws", [](Breaker&, Collider&) { throw std::runtime_error("boom"); }, 1, 1,
       "Exception in OnTriggerEnter of Breaker on 'Gate': boom"},
  };
  for (const Row& row : rows) {
    // Declared before the World so that they are destroyed after it; the listeners hold pointers
    // to them.
    int first = 0, second = 0, ball = 0;
    World w;
    GameObject& gate = StaticBox(w, "Gate", {0, 0, 0}, {4, 4, 4}, true);
    auto& breaker = gate.AddComponent<Breaker>();
    breaker.onEnter = row.act;
    breaker.enters = &first;
    // Added after the breaking one on the same object and called after it, which is what
    // `secondEnters` measures.
    gate.AddComponent<Breaker>().enters = &second;
    Ball(w, "Ball", {0, 0, 0}).AddComponent<Breaker>().enters = &ball;
    // Two further steps would show a repeated Enter or a use of something already destroyed.
    StepPhysics(w, 3);
    EXPECT_EQ(first, 1) << row.what;
    EXPECT_EQ(second, row.secondEnters) << row.what;
    EXPECT_EQ(ball, row.ballEnters) << row.what;
    if (row.log) {
      EXPECT_EQ(w.CountLogs(row.log), 1) << row.what;
    }
  }
}

}  // namespace
