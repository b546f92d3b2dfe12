#include "render/OcclusionBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Matrix4x4.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::detail::OcclusionBuffer;

struct Box {
  Vector3 centre, size;
};

Matrix4x4 Place(const Box& b) { return Matrix4x4::TRS(b.centre, Quaternion::Identity(), b.size); }

// A camera at the origin looking along +z, 60 degrees high at 16:9: at distance d the view
// reaches 1.026 d either side. The usual wall is 20 m wide and 12 m high, its face at z = 19.
const Box kWall{{0, 0, 20}, {20, 12, 2}};

TEST(OcclusionBuffer, HidesOnlyWhatIsWhollyBehindOccluders) {
  struct Row {
    const char* what;
    std::vector<Box> occluders;
    Box tested;
    bool visible;
  };
  const Row rows[] = {
      {"behind the middle of the wall", {kWall}, {{0, 0, 30}, {4, 4, 4}}, false},
      {"flush against the wall's back", {kWall}, {{0, 0, 22}, {4, 4, 2}}, false},
      {"in front of the wall", {kWall}, {{0, 0, 10}, {4, 4, 4}}, true},
      {"its near face in the wall's front face", {kWall}, {{0, 0, 20}, {2, 2, 2}}, true},
      {"far behind, reaching past the wall's side on screen", {kWall}, {{20, 0, 42}, {4, 4, 4}}, true},
      // The wall's edge is at x = 0.513 of the half-width; this pole's near corner at 0.516,
      // about 2 pixels of a 1280 wide view and a quarter of a texel.
      {"a pole behind, out past the wall's edge by a quarter of a texel",
       {kWall},
       {{20.59f, 0, 40.5f}, {1.18f, 2, 1}},
       true},
      {"seen through a 2 cm slit between two walls",
       {{{-5.01f, 0, 20}, {10, 12, 2}}, {{5.01f, 0, 20}, {10, 12, 2}}},
       {{0, 0, 40}, {0.5f, 0.5f, 0.5f}},
       true},
      {"behind two walls that meet",
       {{{-5, 0, 20}, {10, 12, 2}}, {{5, 0, 20}, {10, 12, 2}}},
       {{0, 0, 40}, {0.5f, 0.5f, 0.5f}},
       false},
      {"running from behind the camera through the wall", {kWall}, {{0, 0, 25}, {1, 1, 60}}, true},
      // A street's wall starts behind the camera: the part in front still hides what is behind it.
      {"behind a wall beside the camera that runs back past it",
       {{{6, 0, 20}, {2, 40, 60}}},
       {{15, 0, 20}, {4, 4, 4}},
       false},
      {"with nothing drawn", {}, {{0, 0, 30}, {4, 4, 4}}, true},
  };
  const Matrix4x4 viewProjection = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OcclusionBuffer buffer;
    buffer.Begin(viewProjection, Vector3::Zero(), 16.0f / 9.0f);
    for (const Box& o : row.occluders) buffer.AddBox(Place(o));
    EXPECT_EQ(buffer.BoxVisible(Place(row.tested), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), row.visible);
  }
}

TEST(OcclusionBuffer, TexelsFollowTheViewsShape) {
  OcclusionBuffer buffer;
  buffer.Begin(Matrix4x4::Identity(), Vector3::Zero(), 16.0f / 9.0f);
  EXPECT_EQ(buffer.width(), 160);
  EXPECT_EQ(buffer.height(), 90);
  buffer.Begin(Matrix4x4::Identity(), Vector3::Zero(), 9.0f / 16.0f);  // a phone held upright
  EXPECT_EQ(buffer.width(), 90);
  EXPECT_EQ(buffer.height(), 160);
}

}  // namespace
