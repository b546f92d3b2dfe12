#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "physics/PhysicsTestKit.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using skyfare::test::Ground;
using skyfare::test::StaticBox;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

/// Pushes its body forward at the centre of mass every physics step, as a thrusting bike does.
class Pusher : public engine::Behaviour {
 public:
  void FixedUpdate() override {
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->AddForce(force);
  }
  Vector3 force;
};

float LowestPointY(const GameObject& go, Vector3 size, Vector3 center) {
  float lowest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner = center + Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                            (i & 4 ? 0.5f : -0.5f) * size.z);
    lowest = std::min(lowest, go.transform().TransformPoint(corner).y);
  }
  return lowest;
}

// A hard-pushed body slides at 20 m/s, 0.4 m a step: the ground must hold it up however it is made.
TEST(PhysicsPlane, BodyPushedHardAlongTheGroundStaysOnIt) {
  struct Row {
    const char* what;
    std::function<void(World&)> ground;
    Vector3 push;
    float floor = 0.0f;
    float yaw = 0.0f;
    Vector3 center = Vector3::Zero();
    // Box on box tips a little as the push comes on and dips a corner just over a centimetre.
    float tolerance = 0.01f;
  };
  std::vector<Row> rows = {
      {"plane, pushed along z", [](World& w) { Ground(w); }, {0, 0, 4100}, 0.0f, 0.0f, {}, 0.01f},
      {"plane, pushed along a diagonal", [](World& w) { Ground(w); }, {2900, 0, 2900}, 0.0f, 0.0f, {}, 0.01f},
      {"plane raised and pushed backwards",
       [](World& w) {
         Ground(w).transform().SetPosition({0, 2, 0});
       },
       {0, 0, -4100},
       2.0f,
       0.0f,
       {},
       0.01f},
      {"plane, yawed body pushed along its nose", [](World& w) { Ground(w); }, {2050, 0, 3551}, 0.0f, 30.0f, {}, 0.01f},
      {"plane, collider off the body's origin",
       [](World& w) { Ground(w); },
       {0, 0, 4100},
       0.0f,
       0.0f,
       {0, 0.2f, 0.1f},
       0.01f},
      {"static box slab",
       [](World& w) {
         StaticBox(w, "Slab", {0, -1, 0}, {400, 2, 400});
       },
       {0, 0, 4100},
       0.0f,
       0.0f,
       {},
       0.015f},
  };
  const Vector3 size(1, 0.6f, 2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    World w;
    row.ground(w);
    const float floor = row.floor;
    GameObject& bike = w.Create("Bike");
    bike.transform().SetPositionAndRotation({0, floor + size.y * 0.5f - row.center.y, 0},
                                            engine::Quaternion::Euler(0, row.yaw, 0));
    auto& box = bike.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetCenter(row.center);
    auto& rb = bike.AddComponent<Rigidbody>();
    rb.SetMass(70);
    rb.SetDrag(3);
    StepPhysics(w, 25);  // settle first
    EXPECT_NEAR(LowestPointY(bike, size, row.center), floor, 0.01f);
    bike.AddComponent<Pusher>().force = row.push;
    float lowest = 1e9f;
    for (int i = 0; i < 200; ++i) {
      StepPhysics(w, 1);
      lowest = std::min(lowest, LowestPointY(bike, size, row.center));
    }
    EXPECT_NEAR(lowest, floor, row.tolerance);
    EXPECT_NEAR(LowestPointY(bike, size, row.center), floor, row.tolerance);
    EXPECT_GT(rb.velocity().magnitude(), 10.0f);  // it really slides, friction and all
  }
}

// A box let go at 5 m/s along the ground for 50 steps (1 s): a contact takes the product of both
// sides' friction, so the default slows it by about 0.25 g; none keeps its speed; a bad value
// counts as none.
TEST(PhysicsPlane, BodyFrictionSetsHowFastASlidingBoxStops) {
  struct Row {
    float friction;
    float lowSpeed, highSpeed;
  };
  const Row rows[] = {{0.5f, 2.0f, 3.1f}, {0.0f, 4.9f, 5.01f}, {-1.0f, 4.9f, 5.01f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.friction);
    World w;
    Ground(w);
    GameObject& box = w.Create("Box");
    box.transform().SetPosition({0, 0.5f, 0});
    box.AddComponent<BoxCollider>();
    auto& rb = box.AddComponent<Rigidbody>();
    if (row.friction != 0.5f) rb.SetFriction(row.friction);
    EXPECT_EQ(rb.friction(), std::max(row.friction, 0.0f));
    StepPhysics(w, 10);  // settle first
    rb.SetVelocity({5, 0, 0});
    StepPhysics(w, 50);
    EXPECT_GE(rb.velocity().x, row.lowSpeed);
    EXPECT_LE(rb.velocity().x, row.highSpeed);
  }
}

}  // namespace
