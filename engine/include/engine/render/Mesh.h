#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
struct MeshBuilder;
class MeshPass;
}  // namespace detail

/// Triangles with one normal per vertex. Procedural shapes are shared, flat-shaded (faces do
/// not share vertices) and wound clockwise seen from outside: cross(b - a, c - a) points out.
class Mesh {
 public:
  enum class Shape : std::uint8_t { Custom, Box, Cylinder, Sphere, Capsule, Plane, Quad, Arrow };

  /// 1x1x1 centred on the origin.
  static std::shared_ptr<const Mesh> Box();
  /// Radius 0.5, height 2 along y, centred. The shared round shapes (this, Sphere() and
  /// Capsule()) are drawn with fewer sides while they look small on screen.
  static std::shared_ptr<const Mesh> Cylinder();
  /// The same cylinder with `segments` (at least 3) round it: a coarser one for far views.
  static std::shared_ptr<const Mesh> Cylinder(int segments);
  /// Diameter 1, centred.
  static std::shared_ptr<const Mesh> Sphere();
  /// The same sphere with `rings` (at least 2) from pole to pole and `segments` (at least 3) round.
  static std::shared_ptr<const Mesh> Sphere(int rings, int segments);
  /// Radius 0.5, height 2 along y (caps included), centred.
  static std::shared_ptr<const Mesh> Capsule();
  /// 10x10 in the xz plane facing +y.
  static std::shared_ptr<const Mesh> Plane();
  /// 1x1 in the xy plane facing -z (towards a camera that looks along +z).
  static std::shared_ptr<const Mesh> Quad();
  /// Length 1 from the origin along +z: a shaft and a head.
  static std::shared_ptr<const Mesh> Arrow();

  /// A custom mesh; `indices` three per triangle, out-of-range ones are dropped with a log line.
  /// Missing normals are computed per face.
  static std::shared_ptr<Mesh> Create(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                                      std::vector<Vector3> normals = {});
  /// The same with a colour per vertex, multiplied by the renderer's: many coloured pieces in one
  /// draw. Colours that do not match the vertices in number are dropped with a log line.
  static std::shared_ptr<Mesh> Create(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                                      std::vector<Vector3> normals, std::vector<Color> colors);

  /// The same triangles with their corners shared wherever what is drawn stays the same: a mesh
  /// is drawn flat, each triangle taking its normal and colour from its last corner, so one
  /// corner can serve every triangle touching it (a box: 36 vertices to 8). For a shape copied
  /// many times into merged meshes; the renderer shares corners on upload anyway.
  static std::shared_ptr<Mesh> SharedCorners(const Mesh& mesh);

  Shape shape() const { return m_shape; }
  const std::vector<Vector3>& vertices() const { return m_vertices; }
  const std::vector<Vector3>& normals() const { return m_normals; }
  const std::vector<std::uint32_t>& indices() const { return m_indices; }
  /// One per vertex, or empty (white).
  const std::vector<Color>& colors() const { return m_colors; }
  /// Local bounds.
  Vector3 boundsMin() const { return m_min; }
  Vector3 boundsMax() const { return m_max; }
  /// Identity for the renderer's buffer cache.
  std::uint64_t uid() const { return m_uid; }
  std::string name;
  /// A mesh that is only drawn (nothing reads its arrays once built): the renderer frees the
  /// vertex, normal and index arrays after copying them to the GPU; bounds and shape stay. A
  /// headless run never uploads, so there they stay too.
  bool drawOnly = false;

  Mesh();

 private:
  friend struct detail::MeshBuilder;
  friend class detail::MeshPass;
  void Finish();
  void ReleaseArrays();

  /// A coarser twin of a shared round shape, drawn while the shape's radius on screen is under
  /// `belowPixels`: a far or small sphere needs far fewer sides to look as round.
  struct Coarser {
    float belowPixels;
    std::shared_ptr<const Mesh> mesh;
  };
  std::vector<Coarser> m_coarser;  // finest last

  Shape m_shape = Shape::Custom;
  std::vector<Vector3> m_vertices;
  std::vector<Vector3> m_normals;
  std::vector<std::uint32_t> m_indices;
  std::vector<Color> m_colors;
  Vector3 m_min;
  Vector3 m_max;
  std::uint64_t m_uid;
};

}  // namespace engine
