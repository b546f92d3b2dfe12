/*
 * Checks ray casts, sphere casts and overlap queries against small hand-built scenes, together
 * with the layer names and masks that filter them. The queries are static calls that take no
 * world, so the World at the top of a test has to stay alive while they run. Expected distances
 * are worked out from the sizes and positions given to the scene helpers, so moving one object can
 * invalidate several expectations. New colliders and layer changes are visible to the next query
 * at once, whereas a transform changed later is followed by a physics step or SyncTransforms
 * before it is queried.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "physics/PhysicsTestKit.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vector3;
using skyfare::test::Ball;
using skyfare::test::Ground;
using skyfare::test::StaticBox;
using skyfare::test::StepPhysics;
using skyfare::test::World;

namespace {

TEST(PhysicsQuery, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Characters"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("characters"), -1) << "names match exactly";
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // Names are turned into bits and combined: layer 0 gives 1 and layer 4 gives 16, so the mask is
  // 17.
  EXPECT_EQ(LayerMask::GetMask("Default", "Water"), (1 << 0) | (1 << 4));
  World w;  // captures the warning
  // An unknown name adds no bit, so the result is just layer 9, or 512, and the miss leaves one
  // log line for the World to count.
  EXPECT_EQ(LayerMask::GetMask("Player", "NoSuchLayer"), 1 << 9);
  EXPECT_EQ(w.CountLogs("NoSuchLayer"), 1);
  EXPECT_FALSE(LayerMask::SetLayerName(0, "Renamed")) << "built-in layers keep their names";
  EXPECT_FALSE(LayerMask::SetLayerName(20, "Water")) << "a name belongs to one layer";
  // A failure here ends the test, because the lookups below depend on the new name.
  ASSERT_TRUE(LayerMask::SetLayerName(31, "Checkpoints"));
  EXPECT_EQ(LayerMask::NameToLayer("Checkpoints"), 31);
  // Layer 31 is the sign bit of an int mask. The shift is done unsigned to avoid signed overflow,
  // and the cast then gives a negative number.
  EXPECT_EQ(LayerMask::GetMask("Checkpoints"), static_cast<int>(1u << 31));
  LayerMask::SetLayerName(31, "");
}

// Sends the same downward ray three times, varying the mask and then the rider's layer, so a
// different result can come from layer filtering alone.
TEST(PhysicsQuery, RayMaskedWithoutCharactersPassesThroughToTheGround) {
  World w;
  GameObject& ground = Ground(w);
  GameObject& rider = StaticBox(w, "Rider", {0, 1, 0});
  rider.SetLayer(LayerMask::NameToLayer("Characters"));
  // The hover model's mask: every layer but the one named "Characters".
  const int mask = ~(1 << (LayerMask::NameToLayer("Characters") % 32));

  // The rider's box spans y = 0.5 to 1.5, so a distance of 5 rather than 3.5 shows that the ray
  // went through it.
  auto masked = Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f, mask);
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->collider.get(), ground.GetComponent<Collider>());
  EXPECT_NEAR(masked->distance, 5.0f, 1e-4f);
  EXPECT_NEAR(masked->point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(masked->normal.y, 1.0f, 1e-5f);
  // The ground has no Rigidbody, so the hit carries a collider but an empty body.
  EXPECT_FALSE(masked->rigidbody);

  // Leaving the mask out includes the Characters layer, so the ray stops on the rider's top: 5 -
  // 1.5 = 3.5.
  auto all = Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->collider.get(), rider.GetComponent<Collider>());
  EXPECT_NEAR(all->distance, 3.5f, 1e-4f);

  // Layers are read live: moving the rider to Default makes the masked ray stop on it.
  rider.SetLayer(0);
  // The mask value is unchanged and no step or sync has run since SetLayer.
  auto again = Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f, mask);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->collider.get(), rider.GetComponent<Collider>());
}

// One scene serves the whole table. Its objects stand 10 apart along x, so a vertical ray meets
// one of them and then the ground. The world is never stepped, so the ball and the rig stay at
// their starting heights.
TEST(PhysicsQuery, RaycastCasesAsATable) {
  World w;
  Ground(w);
  StaticBox(w, "Crate", {0, 1, 0}, {2, 2, 2});
  StaticBox(w, "Zone", {10, 1, 0}, {2, 2, 2}, true);
  Ball(w, "Ball", {20, 3, 0});
  GameObject& rig = w.Create("Rig");  // a body whose second child is on the Characters layer
  rig.transform().SetPosition({30, 3, 0});
  auto& rigBody = rig.AddComponent<Rigidbody>();
  rigBody.SetUseGravity(false);
  // The seat sits at the rig's own position with its top at y = 3.5, and the passenger one unit
  // higher with its top at 4.5. From y = 10 that gives 6.5 with Characters masked out and 5.5
  // without.
  GameObject& seat = w.Create("Seat", &rig.transform());
  seat.AddComponent<BoxCollider>();
  GameObject& rider = w.Create("Passenger", &rig.transform());
  rider.transform().SetLocalPosition({0, 1, 0});
  rider.AddComponent<BoxCollider>();
  rider.SetLayer(LayerMask::NameToLayer("Characters"));
  const int noCharacters = ~LayerMask::GetMask("Characters");

  struct Row {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // object hit, or nullptr for no hit
    // Measured in world units whatever the direction's length, and not read when no hit is
    // expected.
    float distance;
  };
  const float inf = Physics::kInfinity;
  const auto ignore = QueryTriggerInteraction::Ignore;
  // A mask of -1 has every bit set, so it accepts any layer. The crate's top is at y = 2: a ray
  // from y = 5 travels 3, so a limit of 2.9 just misses. From y = 1 the ray starts inside the
  // crate, which is then not reported, and the ground answers at 1.
  const Row rows[] = {
      {"hits the crate top", {0, 5, 0}, {0, -1, 0}, inf, -1, ignore, "Crate", 3},
      {"direction need not be unit", {0, 5, 0}, {0, -7, 0}, inf, -1, ignore, "Crate", 3},
      {"too short to reach", {0, 5, 0}, {0, -1, 0}, 2.9f, -1, ignore, nullptr, 0},
      {"starting inside the crate goes through it", {0, 1, 0}, {0, -1, 0}, inf, -1, ignore, "Ground", 1},
      {"sideways into the crate", {-5, 1, 0}, {1, 0, 0}, inf, -1, ignore, "Crate", 4},
      {"triggers are ignored by default", {10, 5, 0}, {0, -1, 0}, inf, -1, ignore, "Ground", 5},
      {"triggers on request", {10, 5, 0}, {0, -1, 0}, inf, -1, QueryTriggerInteraction::Collide, "Zone", 3},
      {"a body's collider", {20, 10, 0}, {0, -1, 0}, inf, -1, ignore, "Ball", 6.5f},
      {"a masked child of a compound is skipped",
       {30, 10, 0},
       {0, -1, 0},
       inf,
       noCharacters,
       ignore,
       "Seat",
       6.5f},
      {"an unmasked child is hit", {30, 10, 0}, {0, -1, 0}, inf, -1, ignore, "Passenger", 5.5f},
      {"mask with no layers", {0, 5, 0}, {0, -1, 0}, inf, 0, ignore, nullptr, 0},
      {"a very long ray keeps its precision", {0, 5000, 0}, {0, -1, 0}, inf, -1, ignore, "Crate", 4998},
      {"upwards finds nothing", {0, 5, 0}, {0, 1, 0}, inf, -1, ignore, nullptr, 0},
      {"zero direction", {0, 5, 0}, {0, 0, 0}, inf, -1, ignore, nullptr, 0},
      {"zero distance", {0, 5, 0}, {0, -1, 0}, 0.0f, -1, ignore, nullptr, 0},
      {"negative distance", {0, 5, 0}, {0, -1, 0}, -1.0f, -1, ignore, nullptr, 0},
      {"NaN origin", {std::nanf(""), 5, 0}, {0, -1, 0}, inf, -1, ignore, nullptr, 0},
  };
  for (const Row& row : rows) {
    RaycastHit hit;
    bool found = Physics::Raycast(row.origin, row.direction, hit, row.maxDistance, row.mask, row.triggers);
    if (!row.expected) {
      EXPECT_FALSE(found) << row.what;
      continue;
    }
    // Stops the test before the collider of a missing hit is read.
    ASSERT_TRUE(found) << row.what;
    EXPECT_EQ(hit.collider->gameObject().name, row.expected) << row.what;
    // The tolerance leaves room for the ray from y = 5000, where neighbouring floats are about
    // 0.0005 apart.
    EXPECT_NEAR(hit.distance, row.distance, 1e-3f) << row.what;
    // One row passes a direction of length 7. Scaling that raw vector by the distance would put
    // the point 21 units away instead of 3.
    Vector3 unit = row.direction.normalized();
    EXPECT_NEAR((hit.point - (row.origin + unit * hit.distance)).magnitude(), 0.0f, 1e-3f) << row.what;
    // This holds because the rows that hit do so head-on, on flat faces or the very top of the
    // ball. A slanting ray added to the table would need a looser check.
    EXPECT_NEAR(Vector3::Dot(hit.normal, unit), -1.0f, 1e-4f) << row.what << ": the normal faces the ray";
  }
  RaycastHit hit;
  // The ray meets the passenger, which has no Rigidbody of its own, so the body has to come from
  // the parent rig.
  ASSERT_TRUE(Physics::Raycast({30, 10, 0}, Vector3::Down(), hit));
  EXPECT_EQ(hit.rigidbody.get(), &rigBody) << "a child collider reports its body";
}

// A sphere of radius 0.5 swept through the same kind of scene: it stops where its surface
// first touches, catches what a ray along its centre would pass, and leaves what it starts in.
TEST(PhysicsQuery, SphereCastCasesAsATable) {
  World w;
  Ground(w);
  StaticBox(w, "Wall", {5, 1, 0}, {1, 2, 2});           // faces x = 4.5
  StaticBox(w, "Ledge", {0, 1.8f, 5}, {2, 1, 1});       // underside at y = 1.3
  StaticBox(w, "Shell", {0, 1, -5}, {2, 2, 2});         // a cast from its middle
  StaticBox(w, "Zone", {-5, 1, 0}, {2, 2, 2}, true);
  Ball(w, "Ball", {20, 3, 0});
  // The pole's near face is at x = -5.1, so a sphere starting at x = -8 travels 2.9 - 0.5 = 2.4 to
  // touch it.
  GameObject& pole = StaticBox(w, "Pole", {-5, 1, 5}, {0.2f, 2, 0.2f});
  pole.SetLayer(LayerMask::NameToLayer("Characters"));

  struct Row {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;
    float distance;  // of the sphere's centre
  };
  const float inf = Physics::kInfinity;
  const auto ignore = QueryTriggerInteraction::Ignore;
  // Expected distances are the gap to the surface less the radius, as in 4.5 - 0.5 = 4 for the
  // wall. The ledge is met on an edge: sqrt(0.5² - 0.3²) = 0.4, so 4.5 - 0.4 = 4.1. The limit of 6
  // in the masked pole row matters too, since the sphere's front ends at x = -1.5, short of the
  // ledge that begins at x = -1.
  const Row rows[] = {
      {"stops with its surface on the wall", {0, 1, 0}, {1, 0, 0}, inf, -1, ignore, "Wall", 4},
      {"down onto the ground plane", {10, 5, 0}, {0, -3, 0}, inf, -1, ignore, "Ground", 4.5f},
      // Its top meets the ledge's lower edge 0.3 above its centre: 0.4 short of the face.
      {"grazes a ledge a ray along its centre passes under", {0, 1, 0}, {0, 0, 1}, inf, -1, ignore, "Ledge", 4.1f},
      {"too short to reach", {0, 1, 0}, {1, 0, 0}, 3.9f, -1, ignore, nullptr, 0},
      {"starting inside a box goes out through it", {0, 1, -5}, {1, 0, 0}, 20.0f, -1, ignore, nullptr, 0},
      {"starting inside a box, on to what lies beyond", {0, 1, -5}, {0, 0, 1}, inf, -1, ignore, "Ledge", 9.1f},
      {"triggers are ignored by default", {-8, 1, 0}, {1, 0, 0}, 5.0f, -1, ignore, nullptr, 0},
      {"triggers on request", {-8, 1, 0}, {1, 0, 0}, 5.0f, -1, QueryTriggerInteraction::Collide, "Zone", 1.5f},
      {"a body's collider reports its body", {20, 10, 0}, {0, -1, 0}, inf, -1, ignore, "Ball", 6},
      {"a masked layer is passed", {-8, 1, 5}, {1, 0, 0}, 6.0f, ~LayerMask::GetMask("Characters"), ignore, nullptr, 0},
      {"an unmasked layer is hit", {-8, 1, 5}, {1, 0, 0}, 6.0f, -1, ignore, "Pole", 2.4f},
      {"zero direction", {0, 1, 0}, {0, 0, 0}, inf, -1, ignore, nullptr, 0},
      {"zero distance", {0, 1, 0}, {1, 0, 0}, 0.0f, -1, ignore, nullptr, 0},
      {"NaN direction", {0, 1, 0}, {std::nanf(""), 0, 0}, inf, -1, ignore, nullptr, 0},
  };
  for (const Row& row : rows) {
    auto hit = Physics::SphereCast(row.origin, 0.5f, row.direction, row.maxDistance, row.mask, row.triggers);
    if (!row.expected) {
      EXPECT_FALSE(hit) << row.what << ": hit " << (hit ? hit->collider->gameObject().name : "");
      continue;
    }
    ASSERT_TRUE(hit) << row.what;
    EXPECT_EQ(hit->collider->gameObject().name, row.expected) << row.what;
    // Bullet rounds box edges by its 4 cm margin.
    EXPECT_NEAR(hit->distance, row.distance, 0.03f) << row.what;
    // The distance is how far the centre travelled, so the contact point should lie one radius
    // from this position.
    const Vector3 centre = row.origin + row.direction.normalized() * hit->distance;
    EXPECT_NEAR((hit->point - centre).magnitude(), 0.5f, 0.01f) << row.what << ": the point is on the sphere";
    // Only the sign is checked, because an edge contact tilts the normal. At the ledge it points
    // down and back, about (0, -0.6, -0.8), which gives -0.8 rather than -1.
    EXPECT_LT(Vector3::Dot(hit->normal, row.direction.normalized()), 0.0f) << row.what;
  }
  auto ball = Physics::SphereCast({20, 10, 0}, 0.5f, Vector3::Down());
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->rigidbody.get(), GameObject::Find("Ball")->GetComponent<Rigidbody>());
  // The wall lies straight ahead of this cast, so no hit means the radius was rejected. A zero
  // radius does not fall back to a plain ray.
  for (float radius : {0.0f, -1.0f, std::nanf("")})
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, radius, {1, 0, 0})) << radius;
}

// There is no ground in this world, so the expected lists hold just the objects made here.
TEST(PhysicsQuery, OverlapSphereFindsExactlyTheCollidersWithinTheRadius) {
  World w;
  // Unit spheres of radius 0.5 around a query of radius 2 at the origin: centres within 2.5 touch.
  struct Row {
    const char* name;
    Vector3 at;
    bool inside;
  };
  const Row rows[] = {
      {"Near", {1, 0, 0}, true},          {"Edge", {0, 2.45f, 0}, true},       {"Out", {0, 0, 2.55f}, false},
      {"Far", {10, 0, 0}, false},         {"Diagonal", {1.7f, 1.7f, 0}, true},  // 2.40 away
      {"Corner", {1.8f, 1.8f, 0}, false},                                       // 2.55 away
  };
  // Objects are created in table order, and the lists below depend on that order.
  for (const Row& row : rows) {
    GameObject& go = w.Create(row.name);
    go.transform().SetPosition(row.at);
    go.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  }
  // A box whose face is 0.05 inside the query, another 0.05 outside it.
  StaticBox(w, "BoxIn", {0, -2.45f, 0}, {1, 1, 1});
  StaticBox(w, "BoxOut", {-2.55f, 0, 0}, {1, 1, 1});
  StaticBox(w, "Zone", {0, 0, -1}, {1, 1, 1}, true);
  GameObject& body = Ball(w, "Body", {0, 0, 1.5f});

  // Keeps the order and any duplicates, so comparing the names also checks how the results are
  // arranged.
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    out.reserve(found.size());
    for (Collider* c : found) out.push_back(c->gameObject().name);
    return out;
  };
  using Names = std::vector<std::string>;
  // With no trigger argument the overlap includes the trigger Zone, which the next query leaves
  // out by asking for Ignore.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)),
            (Names{"Near", "Edge", "Diagonal", "BoxIn", "Zone", "Body"}))
      << "in creation order";
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, -1, QueryTriggerInteraction::Ignore)),
            (Names{"Near", "Edge", "Diagonal", "BoxIn", "Body"}));
  GameObject::Find("Near")->SetLayer(LayerMask::NameToLayer("Water"));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, ~LayerMask::GetMask("Water"))),
            (Names{"Edge", "Diagonal", "BoxIn", "Zone", "Body"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());

  // Moves by code are seen after the next step (or at once through SyncTransforms).
  body.transform().SetPosition({50, 0, 0});
  GameObject::Find("Far")->transform().SetPosition({0.5f, 0.5f, 0.5f});
  Physics::SyncTransforms();
  // Far was moved last but is still listed between Edge and Diagonal, so the order follows
  // creation and not movement or distance.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)),
            (Names{"Near", "Edge", "Far", "Diagonal", "BoxIn", "Zone"}));
  std::vector<Collider*> reused;
  // Reserving sets capacity only. The vector is still empty when the query fills it and returns
  // the count.
  reused.reserve(16);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({50, 0, 0}, 1.0f, reused), 1);
  EXPECT_EQ(reused.front()->gameObject().name, "Body");
}

// The gate is a trigger, so the rays here ask for triggers explicitly; otherwise they would pass
// through it to the ground.
TEST(PhysicsQuery, MovedStaticColliderIsFoundWhereItWasMovedAfterTheStep) {
  World w;
  Ground(w);
  GameObject& gate = StaticBox(w, "Gate", {0, 1, 0}, {2, 2, 2}, true);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f, -1, QueryTriggerInteraction::Collide));
  gate.transform().SetPosition({40, 1, 0});
  StepPhysics(w, 1);
  auto old = Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f, -1, QueryTriggerInteraction::Collide);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->collider->gameObject().name, "Ground");
  auto moved = Physics::Raycast({40, 5, 0}, Vector3::Down(), 10.0f, -1, QueryTriggerInteraction::Collide);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->collider->gameObject().name, "Gate");
  // Doubling y stretches the box to span -1 to 3, so the ray from y = 5 travels 2. It would travel
  // 3 if the scale were ignored.
  gate.transform().SetLocalScale({1, 2, 1});
  StepPhysics(w, 1);
  auto scaled = Physics::Raycast({40, 5, 0}, Vector3::Down(), 10.0f, -1, QueryTriggerInteraction::Collide);
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(scaled->distance, 2.0f, 1e-4f) << "the scale is honoured: 4 m tall around y = 1";
}

}  // namespace
