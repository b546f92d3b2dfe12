#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A static triangle mesh in local space (scaled by the transform). Meshes never join a rigid
/// body: under one they stay static where they are and only follow moves made by code.
class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider&) = default;

  /// Three indices per triangle. Triangles with an index out of range, a trailing partial
  /// triangle or non-finite vertices are dropped with one warning.
  void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
  const std::vector<Vector3>& vertices() const { return m_vertices; }
  const std::vector<int>& indices() const { return m_indices; }
  int triangleCount() const { return static_cast<int>(m_indices.size() / 3); }
  bool CanMove() const override { return false; }

 protected:
  void Describe(detail::ShapeDesc& out) const override;

 private:
  std::vector<Vector3> m_vertices;
  std::vector<int> m_indices;
};

}  // namespace engine
