#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine::detail {

/// A mesh laid out for the GPU: position, normal and (when `colored`) colour per vertex,
/// interleaved, with indices into it.
struct FlatVertices {
  std::vector<float> interleaved;
  std::vector<std::uint32_t> indices;
  int stride = 6;
  std::size_t vertexCount() const { return interleaved.size() / static_cast<std::size_t>(stride); }
};

/// Lays out a flat-shaded mesh with its corners shared. The mesh shaders read normal and colour
/// only from a triangle's last (provoking) vertex, so a corner can serve every triangle that
/// touches it, and only the last one needs the triangle's own normal and colour: each triangle is
/// turned (keeping its winding) so that its last corner is one already carrying them, where it
/// can be. A box shrinks from 36 vertices to 8; the driver shades each shared vertex once.
/// `colors` is empty or one per vertex.
FlatVertices WeldFlat(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                      const std::vector<Color>& colors, const std::vector<std::uint32_t>& indices);

}  // namespace engine::detail
