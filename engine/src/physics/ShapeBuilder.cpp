/*
 * Turns a collider description and a world scale into a Bullet shape, its scaled center and its
 * volume. BuildShape clears the result first, then branches on the kind. Boxes, spheres and
 * capsules take the absolute scale into their dimensions, with a floor on thickness, while a mesh
 * keeps its vertices as given and hands the signed scale to Bullet.
 */
#include "physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "physics/BulletMath.h"

namespace engine::detail {

namespace {

constexpr float kPi = 3.14159265358979f;
// Bullet shapes misbehave at zero thickness; anything thinner is taken as this.
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;
// Bullet rounds a box's edges by its margin; a trigger's edges would report overlaps up to
// 1.7 cm late there.
constexpr float kTriggerMargin = 0.001f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeBox(Vector3 half, bool trigger) {
  half = Vector3::Max(half, Vector3(kMinExtent, kMinExtent, kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin lies inside a box; it must not exceed the thinnest half extent.
  const float smallest = std::min({half.x, half.y, half.z});
  // With a smallest half extent of 0.05 a solid box gets min(0.04, 0.025) = 0.025; a 1 m cube gets
  // 0.04, or 0.001 as a trigger.
  const float margin = std::min(trigger ? kTriggerMargin : kDefaultMargin, smallest * 0.5f);
  if (margin != box->getMargin()) box->setMargin(margin);
  return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float radius, float cylinder) {
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

bool BuildMesh(const ShapeDesc& desc, Vector3 scale, std::string_view owner, BuiltShape& out) {
  static const std::vector<Vector3> kNoVertices;
  static const std::vector<int> kNoIndices;
  const auto& vertices = desc.vertices ? *desc.vertices : kNoVertices;
  const auto& indices = desc.indices ? *desc.indices : kNoIndices;
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  const int vertexCount = static_cast<int>(vertices.size());
  // Stops at the last whole triple: 7 indices give two triangles and the odd one is ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // MeshCollider::SetTriangles has dropped bad triangles already; stay safe regardless.
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    mesh->addTriangle(ToBt(vertices[a]), ToBt(vertices[b]), ToBt(vertices[c]), false);
  }
  if (mesh->getNumTriangles() == 0) {
    Log::Warning("MeshCollider on '" + std::string(owner) + "' has no triangles; it collides with nothing");
    return false;
  }
  // The shape keeps only a raw pointer to the triangle mesh, so out.mesh has to live as long as
  // out.shape.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
  shape->setLocalScaling(ToBt(scale));
  out.shape = std::move(shape);
  out.mesh = std::move(mesh);
  // BuildShape has already stored a scaled desc.center here; a mesh is placed by its vertices
  // alone.
  out.center = Vector3::Zero();
  out.volume = 0.0f;
  return true;
}

}  // namespace

bool BuildShape(const ShapeDesc& desc, Vector3 scale, bool trigger, std::string_view owner, BuiltShape& out) {
  out = BuiltShape{};
  const Vector3 s = Abs(scale);
  out.center = Vector3::Scale(scale, desc.center);
  switch (desc.kind) {
    case ShapeKind::Box: {
      Vector3 half = Vector3::Scale(Abs(desc.size), s) * 0.5f;
      out.shape = MakeBox(half, trigger);
      // Uses the same floor as MakeBox, so the volume matches the shape built and stays above
      // zero.
      out.volume =
          8.0f * std::max(half.x, kMinExtent) * std::max(half.y, kMinExtent) * std::max(half.z, kMinExtent);
      return true;
    }
    case ShapeKind::Sphere: {
      // The largest scale component wins, since the sphere stays round: radius 0.5 at scale (1, 2,
      // 3) gives 1.5.
      float r = std::max(desc.radius * std::max({s.x, s.y, s.z}), kMinExtent);
      out.shape = std::make_unique<btSphereShape>(r);
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      return true;
    }
    case ShapeKind::Capsule: {
      int axis = std::clamp(desc.direction, 0, 2);
      float axisScale = s[axis];
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(desc.radius * across, kMinExtent);
      // The height runs from tip to tip, so both caps come off: height 2 with radius 0.5 leaves a
      // middle of 1. A height below the diameter leaves 0, a plain ball.
      float cylinder = std::max(desc.height * axisScale - 2.0f * r, 0.0f);
      out.shape = MakeCapsule(axis, r, cylinder);
      out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      return true;
    }
    case ShapeKind::Mesh: return BuildMesh(desc, scale, owner, out);
    case ShapeKind::Plane: {
      out.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
      out.center = Vector3::Zero();
      return true;
    }
  }
  return false;
}

}  // namespace engine::detail
