/*
 * Takes a triangle list, drops the triangles that can't be used and hands the rest to the shape
 * builder by pointer.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/Log.h"
#include "physics/Finite.h"

namespace engine {

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
  const int vertexCount = static_cast<int>(vertices.size());
  auto valid = [&](int i) {
    return i >= 0 && i < vertexCount && detail::IsFinite(vertices[static_cast<std::size_t>(i)]);
  };
  std::size_t kept = 0;
  std::size_t dropped = indices.size() % 3 == 0 ? 0 : 1;
  // Kept triangles are written at or before the place they are read from, so no copy is needed.
  // Seven indices with one bad triangle leave three indices and a count of two dropped: the bad
  // one and the incomplete tail.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (!valid(indices[i]) || !valid(indices[i + 1]) || !valid(indices[i + 2])) {
      ++dropped;
      continue;
    }
    indices[kept++] = indices[i];
    indices[kept++] = indices[i + 1];
    indices[kept++] = indices[i + 2];
  }
  indices.resize(kept);
  if (dropped > 0)
    Log::Warning(OwnerName() + ": dropped " + std::to_string(dropped) +
                 " triangle(s) with missing or bad vertices");
  m_vertices = std::move(vertices);
  m_indices = std::move(indices);
  // Comes last, so that whoever rebuilds the shape sees the new triangles.
  ShapeChanged();
}

void MeshCollider::Describe(detail::ShapeDesc& out) const {
  out.kind = detail::ShapeKind::Mesh;
  out.vertices = &m_vertices;
  out.indices = &m_indices;
}

}  // namespace engine
