/*
 * Checks the geometry that mesh factories hand out, entirely on the CPU by reading back vertices,
 * indices, normals, colours and bounds. Built-in shapes run through one table and a shared loop,
 * while custom meshes are built from a single small triangle so that each rule on colours, indices
 * and normals can be seen alone. The custom cases also count log messages, so dropped input has to
 * be reported.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "support/World.h"

namespace {

using namespace engine;

struct ShapeCase {
  const char* name;
  std::shared_ptr<const Mesh> (*make)();
  Vector3 min, max;
  bool convex;  // every face looks away from the centre
};

// Coarse shapes do not fill the unit circle in z: six segments put corners at multiples of 60
// degrees, so z reaches 0.5 * sin 60 = 0.43301, and ten reach 0.5 * sin 72 = 0.47553.
const ShapeCase kShapes[] = {
    {"box", &Mesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphere", &Mesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsule", &Mesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"cylinder", &Mesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"coarse cylinder", [] { return Mesh::Cylinder(6); }, {-0.5f, -1, -0.43301f}, {0.5f, 1, 0.43301f}, true},
    {"coarse sphere", [] { return Mesh::Sphere(6, 10); }, {-0.5f, -0.5f, -0.47553f}, {0.5f, 0.5f, 0.47553f}, true},
    {"plane", &Mesh::Plane, {-5, 0, -5}, {5, 0, 5}, false},
    {"quad", &Mesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    {"arrow", &Mesh::Arrow, {-0.15f, -0.15f, 0}, {0.15f, 0.15f, 1}, false},
};

// Back faces are culled, so a face wound the wrong way is a hole in the shape.
TEST(MeshTest, ProceduralShapesAreWoundOutwardsWithMatchingNormals) {
  for (const auto& c : kShapes) {
    auto mesh = c.make();
    // These three checks stop the test on failure because the loop below reads indices in threes
    // and looks up a normal by vertex index.
    ASSERT_FALSE(mesh->indices().empty()) << c.name;
    ASSERT_EQ(mesh->indices().size() % 3, 0u) << c.name;
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size()) << c.name;
    Vector3 centre = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
    for (std::size_t i = 0; i < mesh->indices().size(); i += 3) {
      const auto& v = mesh->vertices();
      std::uint32_t a = mesh->indices()[i], b = mesh->indices()[i + 1], d = mesh->indices()[i + 2];
      Vector3 n = Vector3::Cross(v[b] - v[a], v[d] - v[a]).normalized();
      // Only the first corner's normal is compared; 0.99 allows about 8 degrees between it and the
      // face.
      ASSERT_GT(Vector3::Dot(n, mesh->normals()[a]), 0.99f) << c.name << " triangle " << i / 3;
      // Flat shapes would fail this: their centre lies in their own plane, so the dot product is
      // zero.
      if (c.convex) {
        Vector3 centroid = (v[a] + v[b] + v[d]) * (1.0f / 3.0f);
        ASSERT_GT(Vector3::Dot(n, centroid - centre), 0.0f) << c.name << " triangle " << i / 3;
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(mesh->boundsMin()[k], c.min[k], 1e-4f) << c.name;
      EXPECT_NEAR(mesh->boundsMax()[k], c.max[k], 1e-4f) << c.name;
    }
  }
  EXPECT_GT(Mesh::Plane()->normals()[0].y, 0.99f) << "the plane faces up";
  EXPECT_LT(Mesh::Quad()->normals()[0].z, -0.99f) << "the quad faces a camera looking along +z";
  // Compares pointers, so both calls must return the same object.
  EXPECT_EQ(Mesh::Box(), Mesh::Box()) << "shapes are shared";
  // Coarse shapes for far views: a side quad and a cap triangle per segment; two per ring quad
  // but one at each pole.
  EXPECT_EQ(Mesh::Cylinder(6)->indices().size() / 3, 24u);
  // 10 segments * (6 rings * 2 - 2) = 100.
  EXPECT_EQ(Mesh::Sphere(6, 10)->indices().size() / 3, 100u);
  // One segment is raised to three: 3 * (2 side + 2 cap) = 12.
  EXPECT_EQ(Mesh::Cylinder(1)->indices().size() / 3, 12u) << "at least three segments";
}

TEST(MeshTest, VertexColoursStayWithTheirVerticesOrTheMeshIsWhite) {
  skyfare::test::World world;
  const std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  const std::vector<Vector3> n(3, Vector3(0, 0, -1));
  auto mesh = Mesh::Create(v, {0, 1, 2}, n, {Color::Red(), Color::Green(), Color::Blue()});
  ASSERT_EQ(mesh->colors().size(), 3u);
  EXPECT_EQ(mesh->colors()[1], Color::Green());

  auto shortOfColours = Mesh::Create(v, {0, 1, 2}, n, {Color::Red()});
  EXPECT_TRUE(shortOfColours->colors().empty());
  EXPECT_EQ(world.CountLogs("1 colours for 3 vertices"), 1);
  // The colour count matches here, yet the colours are still dropped because no normals were
  // given.
  auto noNormals = Mesh::Create(v, {0, 1, 2}, {}, {Color::Red(), Color::Green(), Color::Blue()});
  EXPECT_TRUE(noNormals->colors().empty()) << "computed normals split the vertices from their colours";
  EXPECT_EQ(noNormals->indices().size(), 3u);
}

TEST(MeshTest, CustomMeshDropsBadTrianglesAndComputesFaceNormals) {
  skyfare::test::World world;
  std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  // Seven indices: 0, 1, 2 is kept, 0, 1, 7 points past the three vertices, and the lone 0 counts
  // as a second dropped triangle.
  auto mesh = Mesh::Create(v, {0, 1, 2, 0, 1, 7, 0});
  EXPECT_EQ(mesh->indices().size(), 3u);
  EXPECT_EQ(world.CountLogs("dropped 2 triangles"), 1);
  // The caller's winding is kept: cross((0,1,0), (1,0,0)) = -z.
  EXPECT_LT(mesh->normals()[0].z, -0.99f);
  EXPECT_EQ(mesh->boundsMax(), Vector3(1, 1, 0));

  // No vertices must give zero bounds, not leftover extremes from a minimum search.
  auto empty = Mesh::Create({}, {});
  EXPECT_TRUE(empty->vertices().empty());
  EXPECT_EQ(empty->boundsMin(), Vector3::Zero());
}

}  // namespace
