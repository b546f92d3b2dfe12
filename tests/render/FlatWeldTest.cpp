/*
 * Checks the welding of mesh vertices for flat shading, where a triangle takes its normal and
 * colour from its last corner. WeldFlat turns separate position, normal and colour arrays into one
 * interleaved array with new indices, and may share a vertex between triangles as long as each
 * last corner keeps its own values. The tests therefore compare triangles as drawn, not vertex by
 * vertex, and set upper limits on the vertex count to prove that sharing takes place.
 * Mesh::SharedCorners is held to the same rule.
 */
#include "render/FlatWeld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace {

using namespace engine;
using engine::detail::FlatVertices;
using engine::detail::WeldFlat;

// The stride counts floats, not bytes. Offset 0 reads the position and offset 3 the normal.
Vector3 At(const FlatVertices& w, std::uint32_t i, int offset) {
  const float* v = &w.interleaved[static_cast<std::size_t>(i) * static_cast<std::size_t>(w.stride) + offset];
  return {v[0], v[1], v[2]};
}

// What the screen sees must not change: every triangle keeps its corners in the same turn, and
// its last corner carries the normal and colour the original last corner had.
void ExpectSameTriangles(const std::vector<Vector3>& p, const std::vector<Vector3>& n, const std::vector<Color>& c,
                         const std::vector<std::uint32_t>& idx, const FlatVertices& w) {
  // The loop below indexes both lists by the same t, so unequal lengths have to stop the helper
  // here.
  ASSERT_EQ(w.indices.size(), idx.size());
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vector3 original[3] = {p[idx[t]], p[idx[t + 1]], p[idx[t + 2]]};
    const Vector3 out[3] = {At(w, w.indices[t], 0), At(w, w.indices[t + 1], 0), At(w, w.indices[t + 2], 0)};
    bool turned = false;
    // Tries the three rotations of a triangle. Corners a, b, c may come back as b, c, a or c, a,
    // b, but a, c, b matches none of them, because it would face the other way.
    for (int r = 0; r < 3 && !turned; ++r)
      turned = out[0] == original[r] && out[1] == original[(r + 1) % 3] && out[2] == original[(r + 2) % 3];
    EXPECT_TRUE(turned) << "triangle " << t / 3 << " lost its corners or its winding";
    // The position in the last place may be a different corner after a rotation, yet the normal
    // must still be the one of the original last corner. Values are copied, not recomputed, so
    // exact equality is right.
    EXPECT_EQ(At(w, w.indices[t + 2], 3), n[idx[t + 2]]) << "triangle " << t / 3;
    if (!c.empty()) {
      // The colour follows the three position and three normal floats, hence offset 6.
      const float* col = &w.interleaved[w.indices[t + 2] * static_cast<std::size_t>(w.stride) + 6];
      const Color want = c[idx[t + 2]];
      EXPECT_TRUE(col[0] == want.r && col[1] == want.g && col[2] == want.b && col[3] == want.a)
          << "triangle " << t / 3;
    }
  }
}

TEST(FlatWeld, SharesCornersOfEveryShapeWithoutChangingWhatIsDrawn) {
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    std::size_t atMost;  // shared vertices
  };
  // The box limit is one vertex per geometric corner, although its faces have different normals.
  // For the coarse sphere the limit is (3 + 1) * (6 + 1) * 2 = 56.
  const Case cases[] = {
      {"box", Mesh::Box(), 8},
      {"sphere", Mesh::Sphere(), 13 * 25 * 2},
      {"cylinder", Mesh::Cylinder(), 4 * 25 * 2},
      {"coarse sphere", Mesh::Sphere(3, 6), 4 * 7 * 2},
      {"capsule", Mesh::Capsule(), Mesh::Capsule()->vertices().size() / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Mesh& m = *k.mesh;
    const FlatVertices w = WeldFlat(m.vertices(), m.normals(), m.colors(), m.indices());
    // Three floats of position and three of normal; a mesh without colours gets no room for them.
    EXPECT_EQ(w.stride, 6);
    EXPECT_LE(w.vertexCount(), k.atMost);
    ExpectSameTriangles(m.vertices(), m.normals(), m.colors(), m.indices(), w);
  }
}

TEST(FlatWeld, KeepsColoursAndSmoothNormalsOfTheLastCorner) {
  // Two triangles over one square, each corner with its own normal and colour: the shared
  // corners may serve both, but each triangle's last corner keeps what it had.
  const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  // The two tilted normals sit at indices 2 and 5, the last corners of the two triangles, where
  // they must survive.
  const std::vector<Vector3> n = {{0, 1, 0}, {0, 1, 0}, {0.6f, 0.8f, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0.8f, 0.6f}};
  const std::vector<Color> c = {Color::White(), Color::White(), Color(1, 0, 0, 1),
                                Color::White(), Color::White(), Color(0, 0, 1, 0.5f)};
  const std::vector<std::uint32_t> idx = {0, 1, 2, 3, 4, 5};
  const FlatVertices w = WeldFlat(p, n, c, idx);
  EXPECT_EQ(w.stride, 10);
  // Six corners go in, so at most five coming out proves that at least one was shared.
  EXPECT_LE(w.vertexCount(), 5u);
  ExpectSameTriangles(p, n, c, idx, w);
}

TEST(FlatWeld, SkipsTrianglesThatPointPastTheVertices) {
  const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const std::vector<Vector3> n(3, Vector3::Up());
  // Index 7 lies beyond the three vertices, so the second triangle is dropped whole and only 0, 1,
  // 2 remains.
  const FlatVertices w = WeldFlat(p, n, {}, {0, 1, 2, 0, 1, 7});
  EXPECT_EQ(w.indices.size(), 3u);
  EXPECT_EQ(w.vertexCount(), 3u);
}

}  // namespace

namespace {

TEST(FlatWeld, AMeshWithSharedCornersKeepsItsTrianglesAndColours) {
  const auto box = engine::Mesh::SharedCorners(*engine::Mesh::Box());
  EXPECT_EQ(box->vertices().size(), 8u);
  // Sharing lowers the vertex count only: the box still has 12 triangles of 3 indices.
  EXPECT_EQ(box->indices().size(), 36u);
  EXPECT_EQ(box->name, "Box");
  const std::vector<engine::Color> colors(3, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
  // The order 0, 2, 1 makes vertex 1 the last corner, which is why its normal is the one compared
  // at the end.
  const auto tinted = engine::Mesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1},
                                           std::vector<engine::Vector3>(3, engine::Vector3::Up()), colors);
  const auto shared = engine::Mesh::SharedCorners(*tinted);
  ASSERT_EQ(shared->colors().size(), 3u);
  EXPECT_EQ(shared->colors()[shared->indices()[2]].b, 0.6f);
  EXPECT_EQ(shared->normals()[shared->indices()[2]], tinted->normals()[1]);
}

}  // namespace
