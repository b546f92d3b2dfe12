/*
 * Checks rigid bodies against results that can be worked out by hand: resting heights, drag, force
 * modes, torque directions, constraints, compound bodies and rejected settings. Each case builds a
 * fresh World, sets up bodies through components, advances time with StepPhysics for an exact
 * number of physics steps or StepSeconds for a span of time, and then reads transforms and
 * velocities back. Tests with exact formulas turn gravity off or use the Ball helper, whose body
 * has it off, so that nothing else changes the velocity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "physics/PhysicsTestKit.h"

using engine::BoxCollider;
using engine::ForceMode;
using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using skyfare::test::Ball;
using skyfare::test::Ground;
using skyfare::test::PhysicsOf;
using skyfare::test::StaticBox;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

// Length of one physics step in seconds; the expected values below are computed from it, so it
// must match the step the engine uses.
constexpr float kDt = 0.02f;

TEST(PhysicsBody, DroppedShapesComeToRestOnTheGround) {
  struct Row {
    const char* what;
    std::function<void(World&)> ground;
    std::function<void(GameObject&)> shape;
    // Height of the body's origin at rest: the surface height plus half the shape's vertical size.
    // A unit box on a plane raised to 2 gives 2 + 0.5 = 2.5.
    float restHeight;
  };
  auto box = [](GameObject& go) { go.AddComponent<BoxCollider>(); };
  std::vector<Row> rows = {
      {"box on a plane", [](World& w) { Ground(w); }, box, 0.5f},
      {"box on a static box",
       [](World& w) {
         StaticBox(w, "Slab", {0, -1, 0}, {20, 2, 20});
       },
       box, 0.5f},
      {"box on a raised plane",
       [](World& w) {
         Ground(w).transform().SetPosition({0, 2, 0});
       },
       box, 2.5f},
      {"box stretched to 2 m by its scale", [](World& w) { Ground(w); },
       [](GameObject& go) {
         // The collider takes its size from the transform's scale: a unit box becomes 2 m tall, so
         // its centre rests at 1.0.
         go.transform().SetLocalScale({1, 2, 1});
         go.AddComponent<BoxCollider>();
       },
       1.0f},
      {"sphere scaled twice", [](World& w) { Ground(w); },
       [](GameObject& go) {
         // Scale multiplies the radius, 0.5 x 2 = 1.0, which is also the resting height.
         go.transform().SetLocalScale({2, 2, 2});
         go.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
       },
       1.0f},
      {"capsule lying along x", [](World& w) { Ground(w); },
       [](GameObject& go) {
         auto& c = go.AddComponent<engine::CapsuleCollider>();
         c.SetRadius(0.3f);
         c.SetHeight(2.0f);
         // Lying on its side, the capsule rests on its radius; its length of 2 m does not affect
         // the height.
         c.SetDirection(engine::CapsuleCollider::kX);
       },
       0.3f},
      {"box on a triangle mesh",
       [](World& w) {
         // Both index triples wind so that the cross product of their edges points up, towards the
         // falling box.
         w.Create("Mesh").AddComponent<engine::MeshCollider>().SetTriangles(
             {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
       },
       box, 0.5f},
  };
  for (const Row& row : rows) {
    World w;
    row.ground(w);
    GameObject& body = w.Create("Body");
    // A drop of 2 m takes about 0.64 s, which leaves more than two of the three seconds for
    // bounces and sliding to die out.
    body.transform().SetPosition({0, row.restHeight + 2.0f, 0});
    row.shape(body);
    auto& rb = body.AddComponent<Rigidbody>();
    w.StepSeconds(3.0f);
    EXPECT_NEAR(body.transform().position().y, row.restHeight, 0.02f) << row.what;
    EXPECT_LT(rb.velocity().magnitude(), 0.05f) << row.what;
    // A body that tipped over could still be slow and near the right height, so its up axis is
    // checked as well.
    EXPECT_NEAR(body.transform().up().y, 1.0f, 1e-3f) << row.what;
  }
}

// Four downward rays push with k x (1 - d / h): the body floats where they balance its weight.
struct HoverPads : engine::Behaviour {
  std::vector<engine::Transform*> points;
  float k = 400.0f;
  float h = 2.0f;
  void FixedUpdate() override {
    auto& rb = *GetComponent<Rigidbody>();
    // Each pad acts alone. A ray that finds nothing within h adds no force, and the push grows
    // from 0 at distance h to k at distance 0. A corner that sinks is nearer the ground and gets
    // more push, and since the force acts at that corner it turns the body level again.
    for (engine::Transform* p : points)
      if (auto hit = engine::Physics::Raycast(p->position(), Vector3::Down(), h))
        rb.AddForceAtPosition(Vector3::Up() * (k * (1.0f - hit->distance / h)), p->position());
  }
};

TEST(PhysicsBody, HoverRaysFloatTheBodyWhereTheForcesBalanceGravity) {
  World w;
  Ground(w);
  GameObject& bike = w.Create("Bike");
  bike.transform().SetPosition({0, 1, 0});
  bike.AddComponent<BoxCollider>().SetSize({1, 0.4f, 2});
  auto& rb = bike.AddComponent<Rigidbody>();
  rb.SetMass(70);
  rb.SetDrag(3);
  rb.SetAngularDrag(4);
  auto& pads = bike.AddComponent<HoverPads>();
  for (Vector3 at : {Vector3(-0.5f, -0.3f, 1), Vector3(0.5f, -0.3f, 1), Vector3(-0.5f, -0.3f, -1),
                     Vector3(0.5f, -0.3f, -1)}) {
    // The points are children of the bike, so the rays move and tilt with it. They sit 0.3 m below
    // its origin while the hull reaches down only 0.2 m, so a ray does not start inside the bike's
    // own box.
    GameObject& point = w.Create("Point", &bike.transform());
    point.transform().SetLocalPosition(at);
    pads.points.push_back(&point.transform());
  }
  w.StepSeconds(10.0f);
  // 4 k (1 - d / h) = m g, the rays starting 0.3 m below the body's origin.
  const float d = pads.h * (1.0f - 70.0f * 9.81f / (4.0f * pads.k));
  // With these numbers d = 2 x (1 - 686.7 / 1600), about 1.14 m, so the body floats near 1.44 m.
  EXPECT_NEAR(bike.transform().position().y, d + 0.3f, 0.01f);
  EXPECT_LT(rb.velocity().magnitude(), 0.01f);
  EXPECT_NEAR(bike.transform().up().y, 1.0f, 1e-4f);
}

// Each step divides the velocity by 1 + drag x step. With drag 3 the divisor is 1.06, so 10
// becomes about 9.43 after one step; with angular drag 4 it is 1.08. The zero row shows that
// nothing else slows the body.
TEST(PhysicsBody, DragScalesVelocityByOneOverOnePlusDragTimesStep) {
  struct Row {
    float drag;
    float angularDrag;
    int steps;
  };
  // Ground mode, flight mode, no drag at all.
  const Row rows[] = {{3, 4, 1}, {3, 4, 25}, {1, 4, 50}, {0, 0, 10}};
  for (const Row& row : rows) {
    World w;
    GameObject& go = Ball(w, "B", {0, 0, 0});
    auto& rb = *go.GetComponent<Rigidbody>();
    rb.SetDrag(row.drag);
    rb.SetAngularDrag(row.angularDrag);
    rb.SetVelocity({10, 0, 0});
    rb.SetAngularVelocity({0, 2, 0});
    StepPhysics(w, row.steps);
    const float linear = 10.0f * std::pow(1.0f / (1.0f + row.drag * kDt), static_cast<float>(row.steps));
    const float angular =
        2.0f * std::pow(1.0f / (1.0f + row.angularDrag * kDt), static_cast<float>(row.steps));
    // The tolerance is relative, so rows that have decayed a lot are held to the same precision as
    // the others.
    EXPECT_NEAR(rb.velocity().x, linear, linear * 1e-4f) << "drag " << row.drag << " steps " << row.steps;
    EXPECT_NEAR(rb.angularVelocity().y, angular, angular * 1e-4f) << "angular drag " << row.angularDrag;
  }
}

TEST(PhysicsBody, ForceModesChangeVelocityOnceAndForcesClearAfterTheStep) {
  // A 3 kg unit cube: inertia 3 / 12 x 2 = 0.5 about every axis.
  struct Row {
    ForceMode mode;
    float linear;   // velocity change from 10 units
    float angular;  // angular velocity change from 10 units
  };
  // Force and Acceleration are spread over the step and so carry kDt, while Impulse and
  // VelocityChange act at once. Force and Impulse are divided by mass or inertia, the other two
  // are not. For 10 units, Force gives 10 / 3 x 0.02 = 0.067 and Acceleration 10 x 0.02 = 0.2.
  const Row rows[] = {
      {ForceMode::Force, 10.0f / 3.0f * kDt, 10.0f / 0.5f * kDt},
      {ForceMode::Acceleration, 10.0f * kDt, 10.0f * kDt},
      {ForceMode::Impulse, 10.0f / 3.0f, 10.0f / 0.5f},
      {ForceMode::VelocityChange, 10.0f, 10.0f},
  };
  for (const Row& row : rows) {
    World w;
    GameObject& go = w.Create("Cube");
    go.AddComponent<BoxCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(3);
    rb.SetUseGravity(false);
    // Without angular drag the turn rate must stay constant, so the check after three more steps
    // can expect exactly the first value.
    rb.SetAngularDrag(0);
    rb.AddForce({10, 0, 0}, row.mode);
    rb.AddTorque({0, 10, 0}, row.mode);
    StepPhysics(w, 1);
    EXPECT_NEAR(rb.velocity().x, row.linear, 1e-4f) << static_cast<int>(row.mode);
    EXPECT_NEAR(rb.angularVelocity().y, row.angular, 1e-3f) << static_cast<int>(row.mode);
    // No force is added again here. One left over from the first step would make the velocity grow
    // further.
    StepPhysics(w, 3);
    EXPECT_NEAR(rb.velocity().x, row.linear, 1e-4f) << "forces are cleared after the step";
    EXPECT_NEAR(rb.angularVelocity().y, row.angular, 1e-3f) << "torques are cleared after the step";
  }
}

TEST(PhysicsBody, RelativeTorqueAboutOwnUpTurnsTheNoseTowardsOwnRight) {
  // The rolled, pitched and turned starts tell a torque in the body's own frame from one about the
  // world's up; at the first start the two would look the same.
  const Vector3 starts[] = {{0, 0, 0}, {0, 0, 90}, {-30, 45, 0}, {20, 200, -60}};
  for (Vector3 euler : starts) {
    World w;
    GameObject& go = Ball(w, "Bike", {0, 0, 0});
    go.transform().SetRotation(Quaternion::Euler(euler));
    // Taken before the body turns: the result is measured against the axes it started with.
    const Vector3 up = go.transform().up();
    const Vector3 right = go.transform().right();
    auto& rb = *go.GetComponent<Rigidbody>();
    for (int i = 0; i < 5; ++i) {
      // Applied anew before each step, since a step uses up what was added.
      rb.AddRelativeTorque({0, 1, 0});
      StepPhysics(w, 1);
    }
    const Vector3 forward = go.transform().forward();
    EXPECT_GT(Vector3::Dot(forward, right), 0.01f) << euler.x << "," << euler.y << "," << euler.z;
    // Turning purely about its own up keeps the nose at right angles to that axis. A torque about
    // some other axis would give forward a part along it.
    EXPECT_NEAR(Vector3::Dot(forward, up), 0.0f, 1e-4f) << "turned about its own up only";
  }
}

TEST(PhysicsBody, ForceAtAnOffsetPointAlsoTurnsTheBody) {
  World w;
  GameObject& go = Ball(w, "B", {0, 0, 0});
  auto& rb = *go.GetComponent<Rigidbody>();
  // Pushing +x at a point ahead (+z) turns the nose towards +x: positive about y.
  rb.AddForceAtPosition({1, 0, 0}, {0, 0, 1});
  StepPhysics(w, 1);
  EXPECT_GT(rb.velocity().x, 0.0f);
  EXPECT_GT(rb.angularVelocity().y, 0.0f);
  EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-6f);
}

TEST(PhysicsBody, CodeMovesArePushedBeforeTheNextStepAndKeepVelocity) {
  World w;
  GameObject& go = Ball(w, "B", {0, 0, 0});
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetVelocity({2, 0, 0});
  StepPhysics(w, 3);
  // Three steps at 2 m/s have carried the ball to about 0.12. The next step must start from the
  // pose written here and not from the simulated one, ending at 10 + 2 x 0.02 = 10.04.
  go.transform().SetPositionAndRotation({10, 5, 0}, Quaternion::Euler(0, 90, 0));
  StepPhysics(w, 1);
  EXPECT_NEAR(go.transform().position().x, 10.0f + 2.0f * kDt, 1e-4f);
  EXPECT_NEAR(go.transform().position().y, 5.0f, 1e-5f);
  // A quarter turn about y takes forward from +z to +x. The velocity is in world space, so it
  // still points along x.
  EXPECT_NEAR(go.transform().forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
}

TEST(PhysicsBody, BodiesNeverFallAsleep) {
  World w;
  Ground(w);
  GameObject& crate = w.Create("Crate");
  crate.transform().SetPosition({0, 0.5f, 0});
  crate.AddComponent<BoxCollider>();
  auto& rb = crate.AddComponent<Rigidbody>();
  w.StepSeconds(5.0f);  // well past the two seconds after which Bullet would put it to sleep
  // Rising at 3 m/s for 0.1 s gains 0.3 m and gravity takes back about 0.06, so a body that is
  // awake ends near 0.74.
  rb.AddForce({0, 3, 0}, ForceMode::VelocityChange);
  StepPhysics(w, 5);
  EXPECT_GT(crate.transform().position().y, 0.7f);
  // The second half does the same for a velocity set directly: 1 m/s for 0.1 s moves the crate 0.1
  // m sideways, with no gravity to pull it back to the ground.
  engine::Physics::SetGravity({0, 0, 0});
  rb.SetVelocity({1, 0, 0});
  StepPhysics(w, 5);
  EXPECT_GT(crate.transform().position().x, 0.05f);
}

TEST(PhysicsBody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  World w;
  GameObject& pusher = w.Create("Pusher");
  pusher.AddComponent<BoxCollider>();
  auto& kin = pusher.AddComponent<Rigidbody>();
  kin.SetIsKinematic(true);
  GameObject& ball = Ball(w, "Ball", {1.5f, 0, 0});
  for (int i = 0; i < 40; ++i) {
    // Moves 0.05 m before each step, which the body reports as 0.05 / 0.02 = 2.5 m/s. It ends at x
    // = 1.95 with its front face at 2.45, well past the place where the ball began.
    pusher.transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
    StepPhysics(w, 1);
  }
  EXPECT_NEAR(pusher.transform().position().y, 0.0f, 1e-6f) << "no gravity on a kinematic body";
  EXPECT_NEAR(kin.velocity().x, 0.05f / kDt, 0.01f) << "velocity derived from the moves";
  EXPECT_GT(ball.transform().position().x, 2.4f) << "the ball was pushed along";
}

TEST(PhysicsBody, ConstraintsAndGravitySettings) {
  World w;
  GameObject& go = Ball(w, "B", {0, 10, 0});
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotationY |
                    engine::RigidbodyConstraints::FreezePositionX);
  // Both the spin about y and the push along x hit a frozen axis. The z part of the push is free,
  // and 5 m/s for 0.1 s gives 0.5 m.
  rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  rb.AddForce({5, 0, 5}, ForceMode::VelocityChange);
  StepPhysics(w, 5);
  EXPECT_FLOAT_EQ(rb.angularVelocity().y, 0.0f);
  EXPECT_FLOAT_EQ(go.transform().position().x, 0.0f);
  EXPECT_GT(go.transform().position().z, 0.4f);
  EXPECT_FLOAT_EQ(go.transform().position().y, 10.0f) << "gravity is off";
  rb.SetUseGravity(true);
  engine::Physics::SetGravity({0, -20, 0});
  StepPhysics(w, 10);
  // Ten steps of 0.02 s at 20 m/s² add up to 4 m/s downwards.
  EXPECT_NEAR(rb.velocity().y, -20.0f * 10 * kDt, 1e-3f);
}

TEST(PhysicsBody, ChildCollidersFormOneBodyWithACentreOfMassAmongThem) {
  World w;
  Ground(w);
  GameObject& bike = w.Create("Bike");
  bike.transform().SetPosition({0, 3, 0});
  auto& rb = bike.AddComponent<Rigidbody>();
  GameObject& front = w.Create("Front", &bike.transform());
  front.transform().SetLocalPosition({0, 0, 1});
  auto& frontBox = front.AddComponent<BoxCollider>();
  GameObject& back = w.Create("Back", &bike.transform());
  back.transform().SetLocalPosition({0, 0, -1});
  back.AddComponent<BoxCollider>();
  // Read before any step has run: the collider already knows its body, and the centre of mass
  // already lies midway between the two equal boxes.
  EXPECT_EQ(frontBox.attachedRigidbody(), &rb);
  EXPECT_NEAR(rb.worldCenterOfMass().z, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.worldCenterOfMass().y, 3.0f, 1e-5f);
  w.StepSeconds(3.0f);
  EXPECT_NEAR(bike.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(front.transform().position().z, 1.0f, 0.01f);
  // With one box at each end, a missing or misplaced child shape would let the bike tilt.
  EXPECT_NEAR(bike.transform().up().y, 1.0f, 1e-3f) << "both ends rest on the ground";
}

TEST(PhysicsBody, AttachmentFollowsParentingActivationAndRemoval) {
  World w;
  GameObject& bike = w.Create("Bike");
  bike.transform().SetPosition({0, 10, 0});
  auto& rb = bike.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  // The bike has no collider of its own, so the crate is the one collider counted throughout this
  // test.
  GameObject& crate = StaticBox(w, "Crate", {5, 10, 0});
  auto& box = *crate.GetComponent<BoxCollider>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);

  crate.transform().SetParent(&bike.transform());
  StepPhysics(w, 1);
  EXPECT_EQ(box.attachedRigidbody(), &rb) << "parented under the body, it joins it";
  rb.SetVelocity({0, 0, 1});
  StepPhysics(w, 10);
  EXPECT_NEAR(crate.transform().position().z, 10 * kDt, 1e-4f) << "and moves with it";

  bike.SetActive(false);
  // Checked with no step in between: deactivating the parent takes the body and the child's
  // collider out at once, and activating it puts both back, still attached.
  EXPECT_EQ(PhysicsOf(w).bodyCount(), 0);
  EXPECT_EQ(PhysicsOf(w).colliderCount(), 0);
  bike.SetActive(true);
  EXPECT_EQ(PhysicsOf(w).bodyCount(), 1);
  EXPECT_EQ(box.attachedRigidbody(), &rb);

  engine::Object::Destroy(rb);
  // Destroy takes effect during the step, so the counts are read after it; `rb` must not be
  // touched from here on.
  w.Step();
  EXPECT_EQ(PhysicsOf(w).bodyCount(), 0);
  EXPECT_EQ(box.attachedRigidbody(), nullptr) << "without its body the collider is static";
  EXPECT_EQ(PhysicsOf(w).colliderCount(), 1);
}

TEST(PhysicsBody, InstantiatedCopiesCarryTheSettingsAndSimulateApart) {
  World w;
  Ground(w);
  // The template serves as the source of the copies and stays out of the simulation itself, even
  // when a collider is added to its child.
  GameObject& prefab = GameObject::CreateTemplate("Bike");
  auto& rb = prefab.AddComponent<Rigidbody>();
  rb.SetMass(70);
  rb.SetDrag(3);
  GameObject& hull = w.Create("Hull", &prefab.transform());
  hull.AddComponent<BoxCollider>().SetSize({1, 0.4f, 2});
  EXPECT_EQ(PhysicsOf(w).colliderCount(), 1) << "only the ground: templates never register";

  GameObject& a = engine::Object::Instantiate(prefab, {0, 2, 0}, Quaternion::Identity());
  GameObject& b = engine::Object::Instantiate(prefab, {5, 4, 0}, Quaternion::Identity());
  // Each copy is registered as soon as it is made, before any step.
  EXPECT_EQ(PhysicsOf(w).bodyCount(), 2);
  auto* copy = b.GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(copy->mass(), 70.0f);
  EXPECT_FLOAT_EQ(copy->drag(), 3.0f);
  auto* copyHull = b.transform().GetChild(0).gameObject().GetComponent<BoxCollider>();
  EXPECT_EQ(copyHull->size(), Vector3(1, 0.4f, 2));
  // The copied hull must be attached to the body in its own copy, not to the template's.
  EXPECT_EQ(copyHull->attachedRigidbody(), copy);
  w.StepSeconds(3.0f);
  // The hull is 0.4 m high, so both copies rest at 0.2 although they fall from different heights.
  EXPECT_NEAR(a.transform().position().y, 0.2f, 0.02f);
  EXPECT_NEAR(b.transform().position().y, 0.2f, 0.02f);
  EXPECT_NEAR(b.transform().position().x, 5.0f, 0.01f);
}

TEST(PhysicsBody, BadSettingsLogOneLineAndKeepASoundValue) {
  World w;
  GameObject& go = w.Create("Crate");
  auto& rb = go.AddComponent<Rigidbody>();
  auto& box = go.AddComponent<BoxCollider>();
  struct Row {
    const char* what;
    std::function<void()> act;
    // True when the setting reads back as a usable value. A refused mass keeps its earlier 1,
    // while a negative box size is stored as its absolute value.
    std::function<bool()> sound;
  };
  const float nan = std::nanf("");
  std::vector<Row> rows = {
      {"negative mass", [&] { rb.SetMass(-1); }, [&] { return rb.mass() == 1.0f; }},
      {"zero mass", [&] { rb.SetMass(0); }, [&] { return rb.mass() == 1.0f; }},
      {"NaN drag", [&] { rb.SetDrag(nan); }, [&] { return rb.drag() == 0.0f; }},
      {"negative angular drag", [&] { rb.SetAngularDrag(-2); }, [&] { return rb.angularDrag() == 0.0f; }},
      {"NaN force",
       [&] {
         rb.AddForce({nan, 0, 0});
       },
       [&] { return true; }},
      {"infinite velocity",
       [&] {
         rb.SetVelocity({INFINITY, 0, 0});
       },
       [&] { return rb.velocity().x == 0.0f; }},
      {"negative box size",
       [&] {
         box.SetSize({-2, 1, 1});
       },
       [&] { return box.size() == Vector3(2, 1, 1); }},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so that exactly one line can be expected from each bad call.
    w.ClearLogs();
    row.act();
    EXPECT_EQ(w.logs().size(), 1u) << row.what;
    EXPECT_EQ(w.CountLogs("Crate"), 1) << row.what << ": the line names the object";
    EXPECT_TRUE(row.sound()) << row.what;
  }
  // A broken force every step logs once, not every step.
  w.ClearLogs();
  for (int i = 0; i < 5; ++i) rb.AddForce({nan, 0, 0});
  // Zero rather than one, because the NaN row above has already used up this body's single report.
  EXPECT_EQ(w.logs().size(), 0u);
  StepPhysics(w, 2);
  // A NaN that reached the simulation would spread into the position within these steps.
  EXPECT_TRUE(std::isfinite(go.transform().position().y));
}

}  // namespace
