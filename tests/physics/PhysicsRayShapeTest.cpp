/*
 * Casts single rays at one collider per case and checks the reported distance, point, normal and
 * collider against values worked out by hand. The first test is a table: each row gives a shape, a
 * pose and a ray in the object's own frame, and the loop builds the object in a fresh World, turns
 * the ray into world space and compares. The second test moves objects by code after a physics
 * step and queries again before another step runs. The queries are static calls on Physics, so
 * they take no World, and the first test runs no step at all before it casts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "physics/PhysicsTestKit.h"

using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

// Picks the collider that the table loop adds. Mesh also skips the last normal check there.
enum class Shape { Box, Sphere, Capsule, Plane, Mesh };

/// A square of 4 x 4 m in the object's xz plane, as two triangles.
void AddQuad(GameObject& go) {
  // The triangles share the edge from corner 0 to corner 2, the line x = z. The mesh row aims at
  // {0.5, 0, 0.5}, which lies on that edge, so its ray meets the seam and must still report a hit.
  // Both triangles are wound the same way; reversing one would turn its face away from the
  // other's.
  go.AddComponent<engine::MeshCollider>().SetTriangles({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                                                      {0, 2, 1, 0, 3, 2});
}

// The expected distances don't come from the engine. A ray that starts `start` metres off a
// surface and runs straight at it must report `start`, whatever the pose, scale or shape.
TEST(PhysicsRayShape, DistancesAreExactOnEveryShapeAndPose) {
  struct Row {
    const char* what;
    Shape shape;
    Vector3 size;  // box size; x = radius, y = height for spheres and capsules
    // 0, 1 and 2 stand for x, y and z. The other shapes carry a 1 that the loop doesn't read.
    int direction;  // capsule axis
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    bool body;  // on a rigid body instead of static
    /// The ray in the object's frame: it starts at `surface + normal * start` and travels along `travel`.
    Vector3 surface;
    // Points out of the shape. It is rotated but not scaled, which holds because the scaled rows
    // use normals along an axis and have no rotation.
    Vector3 normal;
    Vector3 travel;
    // World metres, applied after scaling. A negative value puts the origin behind the surface:
    // -0.01 on the 2 m box starts at y = 0.99.
    float start;
    float expected;  // metres to the hit, or < 0 for no hit
  };
  const Vector3 one = Vector3::One();
  const Vector3 none = Vector3::Zero();
  const Vector3 up = Vector3::Up();
  const Vector3 down = Vector3::Down();
  const float diagonal = std::sqrt(2.0f);
  // Goes down at 45 degrees, so a start 0.01 above the top needs 0.01 * 1.41421 = 0.01414 m of
  // travel to reach it.
  const Vector3 slant = Vector3(1, -1, 0).normalized();
  // Sizes are full extents: a box of 2 has its top at 1, and a capsule of height 3 ends at 1.5
  // with its caps counted in. Surface points are given before scaling, so the box under scale {4,
  // 2, 1} has its face at 0.5 * 4 = 2. The sphere of radius 0.5 under {3, 1, 1} is met at y = 1.5,
  // so the largest scale factor sets its radius in every direction. The plane is also hit from
  // below.
  const Row rows[] = {
      {"box, 1 mm above the top", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, down, 0.001f, 0.001f},
      {"box, 5 mm above the top", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, down, 0.005f, 0.005f},
      {"box, 2 cm above the top", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, down, 0.02f, 0.02f},
      {"box, 5 cm above the top", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, down, 0.05f, 0.05f},
      {"box, from far away", Shape::Box, {2, 2, 2}, 1, {3, 1, -2}, none, one, false, up, up, down, 40.0f, 40.0f},
      {"box, slanted ray", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, slant, 0.01f,
       0.01f * diagonal},
      {"box, near a building face sideways", Shape::Box, {10, 30, 10}, 1, {0, 15, 0}, none, one, false,
       {5, -14, 2}, {1, 0, 0}, {-1, 0, 0}, 0.004f, 0.004f},
      {"box turned about y", Shape::Box, {2, 1, 4}, 1, {5, 2, 5}, {0, 45, 0}, one, false, {1, 0, 0.5f},
       {1, 0, 0}, {-1, 0, 0}, 0.005f, 0.005f},
      {"box tilted on every axis", Shape::Box, {3, 1, 2}, 1, {-4, 3, 1}, {30, 20, 10}, one, false,
       {0.5f, 0.5f, -0.3f}, up, down, 0.008f, 0.008f},
      {"box scaled by its object", Shape::Box, {1, 1, 1}, 1, {0, 0, 0}, none, {4, 2, 1}, false, {0.5f, 0, 0},
       {1, 0, 0}, {-1, 0, 0}, 0.003f, 0.003f},
      {"box on a body, off its centre of mass", Shape::Box, {1, 1, 1}, 1, {0, 2, 0}, {0, 0, 15}, one, true,
       {0.2f, 0.5f, 0.1f}, up, down, 0.006f, 0.006f},
      {"box, starting inside", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up, down, -0.01f, -1},
      {"box, starting on its face leaving it", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, up, up,
       up, 0.0f, -1},
      {"box, passing beside it", Shape::Box, {2, 2, 2}, 1, {0, 0, 0}, none, one, false, {1.01f, 1, 0}, up,
       down, 0.01f, -1},
      {"sphere, 5 mm away", Shape::Sphere, {0.5f, 0, 0}, 1, {0, 0, 0}, none, one, false, {0, 0.5f, 0}, up,
       down, 0.005f, 0.005f},
      {"sphere, off its centre line", Shape::Sphere, {1, 0, 0}, 1, {2, 1, 0}, none, one, false,
       {0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}, 0.02f, 0.02f},
      {"sphere scaled by its object", Shape::Sphere, {0.5f, 0, 0}, 1, {0, 0, 0}, none, {3, 1, 1}, false,
       {0, 1.5f, 0}, up, down, 0.01f, 0.01f},
      {"sphere on a body", Shape::Sphere, {0.5f, 0, 0}, 1, {0, 4, 0}, none, one, true, {0, 0.5f, 0}, up, down,
       0.007f, 0.007f},
      {"sphere, starting inside", Shape::Sphere, {0.5f, 0, 0}, 1, {0, 0, 0}, none, one, false, none, up, down,
       0.0f, -1},
      {"capsule side", Shape::Capsule, {0.5f, 3, 0}, 1, {0, 0, 0}, none, one, false, {0.5f, 0.6f, 0},
       {1, 0, 0}, {-1, 0, 0}, 0.004f, 0.004f},
      {"capsule cap", Shape::Capsule, {0.5f, 3, 0}, 1, {0, 0, 0}, none, one, false, {0, 1.5f, 0}, up, down,
       0.003f, 0.003f},
      {"capsule along its axis from far", Shape::Capsule, {0.5f, 3, 0}, 1, {0, 0, 0}, none, one, false,
       {0, 1.5f, 0}, up, down, 12.0f, 12.0f},
      {"capsule along z, turned", Shape::Capsule, {0.3f, 2, 0}, 2, {1, 1, 1}, {0, 30, 40}, one, false,
       {0, 0.3f, 0.2f}, up, down, 0.009f, 0.009f},
      {"capsule along x on a body", Shape::Capsule, {0.4f, 2, 0}, 0, {0, 3, 0}, {0, 0, 20}, one, true,
       {1.0f, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 0.002f, 0.002f},
      {"capsule, starting inside", Shape::Capsule, {0.5f, 3, 0}, 1, {0, 0, 0}, none, one, false,
       {0.2f, 1.0f, 0}, up, down, 0.0f, -1},
      {"plane, 5 mm above", Shape::Plane, none, 1, {0, 0, 0}, none, one, false, {3, 0, 7}, up, down, 0.005f,
       0.005f},
      {"plane, tilted, from 90 m", Shape::Plane, none, 1, {2, -1, 4}, {0, 0, 20}, one, false, {40, 0, -9}, up,
       down, 90.0f, 90.0f},
      {"plane, from below", Shape::Plane, none, 1, {0, 0, 0}, none, one, false, {1, 0, 1}, up, up, -0.5f, 0.5f},
      {"mesh quad, 5 mm above", Shape::Mesh, none, 1, {0, 1, 0}, {0, 0, 10}, one, false, {0.5f, 0, 0.5f}, up,
       down, 0.005f, 0.005f},
  };
  for (const Row& row : rows) {
    // A new World per row keeps earlier colliders out of the ray's way.
    World w;
    GameObject& go = w.Create(row.what);
    go.transform().SetPosition(row.position);
    go.transform().SetRotation(Quaternion::Euler(row.euler));
    go.transform().SetLocalScale(row.scale);
    switch (row.shape) {
      case Shape::Box: go.AddComponent<engine::BoxCollider>().SetSize(row.size); break;
      case Shape::Sphere: go.AddComponent<engine::SphereCollider>().SetRadius(row.size.x); break;
      case Shape::Capsule: {
        auto& capsule = go.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(row.size.x);
        capsule.SetHeight(row.size.y);
        capsule.SetDirection(row.direction);
        break;
      }
      case Shape::Plane: go.AddComponent<engine::PlaneCollider>(); break;
      case Shape::Mesh: AddQuad(go); break;
    }
    // With a body the same distances must hold. The box row also moves the centre of mass, and a
    // hit worked out from that point instead of the object's position would be off by the {0.3,
    // -0.2, 0.1} shift.
    if (row.body) {
      auto& rb = go.AddComponent<engine::Rigidbody>();
      rb.SetUseGravity(false);
      // Off the collider's centre: the body's shape becomes a compound with one child.
      if (row.shape == Shape::Box) rb.SetCenterOfMass({0.3f, -0.2f, 0.1f});
    }
    const Quaternion turn = go.transform().rotation();
    const Vector3 scale = row.scale;
    // Scale, then rotate, then translate, the order in which an object's transform applies to a
    // local point.
    const Vector3 surface = go.transform().position() + turn * Vector3::Scale(scale, row.surface);
    const Vector3 origin = surface + (turn * row.normal).normalized() * row.start;
    const Vector3 travel = turn * row.travel;
    RaycastHit hit;
    // The reach goes 5 m past the surface, so the far rows can hit and the miss rows still have
    // something to miss. From inside the 2 m box the bottom face is 1.99 m away and the ray is
    // 4.99 m long, yet leaving a shape must not count as a hit.
    const bool found = Physics::Raycast(origin, travel, hit, row.start + 5.0f);
    if (row.expected < 0.0f) {
      EXPECT_FALSE(found) << row.what << ": hit at " << hit.distance;
      continue;
    }
    // Records the failure and goes on, where an ASSERT would end the test and hide the rows that
    // follow.
    if (!found) {
      ADD_FAILURE() << row.what << ": no hit";
      continue;
    }
    // Near 90 m neighbouring floats are about 7.6e-6 apart, so this tolerance leaves under three
    // float steps on the longest row.
    EXPECT_NEAR(hit.distance, row.expected, 2e-5f) << row.what;
    EXPECT_EQ(hit.collider.get(), go.GetComponent<engine::Collider>()) << row.what;
    const Vector3 unit = travel.normalized();
    // Ties the point to the distance: both must name the same place on the ray.
    EXPECT_NEAR((hit.point - (origin + unit * hit.distance)).magnitude(), 0.0f, 1e-4f) << row.what;
    // Holds for the plane hit from below too, so there the reported normal points down, against
    // the plane's own.
    EXPECT_LT(Vector3::Dot(hit.normal, unit), 0.0f) << row.what << ": the normal faces the ray";
    EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-4f) << row.what;
    // Only for rays that run straight against the normal. The slanted ray gives -0.707 and the
    // plane from below gives +1, so both are left out.
    if (row.shape != Shape::Mesh && Vector3::Dot(row.normal, row.travel) < -0.999f) {
      EXPECT_NEAR(Vector3::Dot(hit.normal, (turn * row.normal).normalized()), 1.0f, 1e-4f)
          << row.what << ": the surface's own normal";
    }
  }
}

// The first step puts the objects into the simulation at their old poses. The queries after the
// moves must then use the new transforms without another step.
TEST(PhysicsRayShape, QueriesSeeMovesByCodeBeforeTheNextStep) {
  World w;
  GameObject& crate = w.Create("Crate");
  crate.AddComponent<engine::BoxCollider>();
  GameObject& bike = w.Create("Bike");
  bike.transform().SetPosition({0, 0, 10});
  bike.AddComponent<engine::BoxCollider>();
  auto& rb = bike.AddComponent<engine::Rigidbody>();
  rb.SetUseGravity(false);
  GameObject& cart = w.Create("Cart");
  cart.transform().SetPosition({0, 0, -30});
  cart.AddComponent<engine::SphereCollider>();
  cart.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  GameObject& zone = w.Create("Zone", &cart.transform());
  zone.transform().SetLocalPosition({0, 5, 0});
  zone.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
  StepPhysics(w, 1);
  const std::uint64_t steps = skyfare::test::PhysicsOf(w).stepCount();

  // Moved by code, as a level start places the vehicle and a script moves a gate.
  crate.transform().SetPosition({20, 0, 0});
  bike.transform().SetPositionAndRotation({40, 0, 0}, Quaternion::Euler(0, 0, 90));
  cart.transform().SetPosition({60, 0, 0});
  // Casts from 3 m above the point to 7 m below it. The result is empty on a miss, so the
  // ASSERT_TRUE lines come before it is dereferenced.
  auto near = [](Vector3 at) { return Physics::Raycast(at + Vector3(0, 3, 0), Vector3::Down(), 10.0f); };
  EXPECT_FALSE(near({0, 0, 0})) << "nothing is left at the old poses";
  EXPECT_FALSE(near({0, 0, 10}));
  ASSERT_TRUE(near({20, 0, 0}));
  EXPECT_EQ(near({20, 0, 0})->collider->gameObject().name, "Crate");
  ASSERT_TRUE(near({40, 0, 0}));
  EXPECT_EQ(near({40, 0, 0})->rigidbody.get(), &rb);
  // The ray starts at y = 3 and the unit cube's top is at 0.5, also after a quarter turn: 3 - 0.5
  // = 2.5.
  EXPECT_NEAR(near({40, 0, 0})->distance, 2.5f, 1e-5f);
  const auto names = [](const std::vector<engine::Collider*>& found) {
    std::vector<std::string> out;
    for (engine::Collider* c : found) out.push_back(c->gameObject().name);
    return out;
  };
  // The zone was never moved itself. Its parent went to {60, 0, 0}, and the local offset of 5 puts
  // it at y = 5.
  EXPECT_EQ(names(Physics::OverlapSphere({60, 5, 0}, 0.2f)), std::vector<std::string>{"Zone"})
      << "a trigger riding on a moved body moves with it";
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, -30}, 0.2f).empty());
  EXPECT_EQ(skyfare::test::PhysicsOf(w).stepCount(), steps) << "no step ran";

  // The next step starts from the new poses.
  StepPhysics(w, 1);
  // Gravity is off and nothing pushes the bike, so another x would mean the step had restored the
  // pose from before the move.
  EXPECT_NEAR(bike.transform().position().x, 40.0f, 1e-4f);
  EXPECT_EQ(near({20, 0, 0})->collider->gameObject().name, "Crate");
}

}  // namespace
