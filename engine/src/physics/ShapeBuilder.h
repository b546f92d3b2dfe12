#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string_view>

#include "engine/physics/Collider.h"

namespace engine::detail {

/// A Bullet shape made for one collider at one world scale.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  /// The collider's center in its object's rotated frame, scaled (world units).
  Vector3 center;
  /// Cubic metres; 0 for meshes and planes.
  float volume = 0.0f;
};

/// Builds the shape a collider describes at the given world scale. Returns false (after one
/// warning naming `owner`) when there is nothing to build, such as a mesh with no triangles.
/// Trigger boxes get sharp edges: their margin does not need to steady a resting contact.
bool BuildShape(const ShapeDesc& desc, Vector3 scale, bool trigger, std::string_view owner, BuiltShape& out);

}  // namespace engine::detail
