/*
 * Builds the stock shapes and meshes from callers' arrays, as vertices, normals and triangle
 * indices. Stock shapes go through Build, where a MeshBuilder adds triangles with vertices of
 * their own and Finish then computes the bounds. Each parameterless shape is built once and
 * shared, and the round ones also carry coarser twins for small sizes on screen. Create takes
 * outside data and drops bad triangles, and SharedCorners rebuilds a mesh through the flat welder.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "render/FlatWeld.h"

namespace engine {

namespace {

constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 12;

std::uint64_t NextMeshUid() {
  static std::uint64_t next = 0;
  // Counts up before returning, so the first mesh gets 1 and 0 is never handed out.
  return ++next;
}

}  // namespace

namespace detail {

/// Collects flat-shaded triangles, fixing each one's winding from a hint that points outwards.
struct MeshBuilder {
  Mesh& mesh;

  void SetShape(Mesh::Shape s) { mesh.m_shape = s; }
  void AddCoarser(float belowPixels, std::shared_ptr<const Mesh> twin) {
    mesh.m_coarser.push_back({belowPixels, std::move(twin)});
  }
  void Finish() { mesh.Finish(); }

  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // The length of n is twice the area. A small threshold is needed rather than a test for zero,
    // since the sine of a float pi leaves the last ring of a sphere slightly wider than a point.
    if (n.sqrMagnitude() < 1e-12f) return;  // degenerate, e.g. at a ring of radius 0
    // Swapping two corners reverses the winding, and n is negated to match. A hint at right angles
    // to n, or a zero hint, leaves the given order as it is.
    if (Vector3::Dot(n, outward) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    n = n.normalized();
    // No corner is shared between triangles, which lets each face keep its own flat normal.
    auto base = static_cast<std::uint32_t>(mesh.m_vertices.size());
    for (Vector3 p : {a, b, c}) {
      mesh.m_vertices.push_back(p);
      mesh.m_normals.push_back(n);
    }
    mesh.m_indices.insert(mesh.m_indices.end(), {base, base + 1, base + 2});
  }

  /// A planar quad given around its edge, either way round.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }

  /// Surface of revolution about y through rings of (height, radius). Outward hints point away
  /// from the axis segment lo..hi, which suits spheres, capsules and cylinders alike.
  void Revolve(const std::vector<Vector2>& rings, float lo, float hi, int segments = kRoundSegments) {
    auto at = [&](std::size_t ring, int seg) {
      float a = static_cast<float>(seg) / static_cast<float>(segments) * 2.0f * Mathf::kPi;
      // In a ring x is the height and y the radius.
      return Vector3(Mathf::Cos(a) * rings[ring].y, rings[ring].x, Mathf::Sin(a) * rings[ring].y);
    };
    // Adding to r instead of subtracting from size() keeps an empty ring list from wrapping
    // around.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
      for (int s = 0; s < segments; ++s) {
        Vector3 p00 = at(r, s), p01 = at(r, s + 1), p10 = at(r + 1, s), p11 = at(r + 1, s + 1);
        Vector3 centroid = (p00 + p01 + p10 + p11) * 0.25f;
        // Measures from the nearest point of the axis segment. A cylinder cap at y = 1 with hi =
        // 0.9 gets an upward part of 0.1; with hi = 1 the hint would lie flat in the cap and could
        // not decide its winding.
        Vector3 hint = centroid - Vector3(0, Mathf::Clamp(centroid.y, lo, hi), 0);
        // Where one ring has radius 0, two of the four corners meet and one of these two triangles
        // is dropped as degenerate, leaving a fan.
        Triangle(p00, p10, p11, hint);
        Triangle(p00, p11, p01, hint);
      }
  }

  void Box(Vector3 mn, Vector3 mx) {
    Vector3 p[8];
    // Bits 1, 2 and 4 of the index pick the upper x, y and z, so p[5] is (mx.x, mn.y, mx.z). The
    // four corners of a face share one bit.
    for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    Quad(p[0], p[2], p[6], p[4], Vector3::Left());
    Quad(p[1], p[3], p[7], p[5], Vector3::Right());
    Quad(p[0], p[1], p[5], p[4], Vector3::Down());
    Quad(p[2], p[3], p[7], p[6], Vector3::Up());
    Quad(p[0], p[1], p[3], p[2], Vector3::Back());
    Quad(p[4], p[5], p[7], p[6], Vector3::Forward());
  }
};

}  // namespace detail

using detail::MeshBuilder;

Mesh::Mesh() : m_uid(NextMeshUid()) {}

void Mesh::Finish() {
  m_min = m_max = Vector3::Zero();
  if (m_vertices.empty()) return;
  // Starts from a real vertex, because starting from zero would stretch the bounds of an
  // off-centre mesh to the origin.
  m_min = m_max = m_vertices.front();
  for (Vector3 v : m_vertices) {
    m_min = Vector3::Min(m_min, v);
    m_max = Vector3::Max(m_max, v);
  }
}

namespace {

template <class Fill>
std::shared_ptr<Mesh> Build(Mesh::Shape shape, const char* name, Fill fill) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  MeshBuilder b{*mesh};
  b.SetShape(shape);
  fill(b);
  b.Finish();
  return mesh;
}

// Rings of a sphere of radius 0.5, its upper half raised by `stretch` and its lower half
// lowered by as much: a capsule for stretch > 0.
std::vector<Vector2> RoundRings(float stretch, int count = kSphereRings) {
  std::vector<Vector2> rings;
  for (int i = 0; i <= count; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(count) * Mathf::kPi;
    float y = 0.5f * Mathf::Cos(a);
    float r = 0.5f * Mathf::Sin(a);
    // Compares in whole numbers, so the equator is found exactly. An odd count has no ring there
    // and goes straight from one half to the other.
    if (i * 2 < count) {
      rings.emplace_back(y + stretch, r);
    } else if (i * 2 > count) {
      rings.emplace_back(y - stretch, r);
    } else {
      rings.emplace_back(stretch, r);
      // A capsule gets the equator twice, at +stretch and -stretch, and the band between them is
      // its straight side: 12 steps give 14 rings instead of 13.
      if (stretch > 0.0f) rings.emplace_back(-stretch, r);
    }
  }
  return rings;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Box() {
  static const auto mesh = Build(Shape::Box, "Box", [](MeshBuilder& b) {
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  });
  return mesh;
}

namespace {

// Sides of the coarser twins of a round shape and the radius on screen each is drawn below:
// with n sides a circle of r pixels strays from round by r (1 - cos(pi / n)), here at most about
// 0.7 of a pixel, so the twins look as round as the full shape where they are drawn.
struct RoundDetail {
  float belowPixels;
  int segments;
};
// In pixels the strays are 6 * 0.076 = 0.46, 16 * 0.034 = 0.55 and 36 * 0.019 = 0.69. A new entry
// should keep to that limit, and the list runs from small to large.
constexpr RoundDetail kCoarser[] = {{6.0f, 8}, {16.0f, 12}, {36.0f, 16}};

template <class Make>
std::shared_ptr<const Mesh> WithCoarser(std::shared_ptr<Mesh> full, Make make) {
  MeshBuilder b{*full};
  // The twins come from plain builds without twins of their own, so this goes one level deep.
  for (const RoundDetail& d : kCoarser) b.AddCoarser(d.belowPixels, make(d.segments));
  return full;
}

// The rings of radius 0 at both ends close the caps. The result is 2 high with radius 0.5.
std::vector<Vector2> CylinderRings() { return {{1.0f, 0.0f}, {1.0f, 0.5f}, {-1.0f, 0.5f}, {-1.0f, 0.0f}}; }

}  // namespace

std::shared_ptr<const Mesh> Mesh::Cylinder() {
  static const auto mesh = WithCoarser(
      Build(Shape::Cylinder, "Cylinder", [](MeshBuilder& b) { b.Revolve(CylinderRings(), -0.9f, 0.9f); }),
      [](int segments) { return Cylinder(segments); });
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cylinder(int segments) {
  // Fewer than three sides enclose no volume. Unlike the parameterless shape, each call builds a
  // new mesh.
  segments = std::max(segments, 3);
  return Build(Shape::Cylinder, "Cylinder",
               [segments](MeshBuilder& b) { b.Revolve(CylinderRings(), -0.9f, 0.9f, segments); });
}

std::shared_ptr<const Mesh> Mesh::Sphere(int rings, int segments) {
  // Two rings are the least that leave an equator between the poles.
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  return Build(Shape::Sphere, "Sphere", [rings, segments](MeshBuilder& b) {
    b.Revolve(RoundRings(0.0f, rings), 0.0f, 0.0f, segments);
  });
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
  static const auto mesh = WithCoarser(
      Build(Shape::Sphere, "Sphere", [](MeshBuilder& b) { b.Revolve(RoundRings(0.0f), 0.0f, 0.0f); }),
      [](int segments) { return Sphere(segments / 2, segments); });
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Capsule() {
  static const auto mesh = WithCoarser(
      Build(Shape::Capsule, "Capsule", [](MeshBuilder& b) { b.Revolve(RoundRings(0.5f), -0.5f, 0.5f); }),
      [](int segments) {
        return Build(Shape::Capsule, "Capsule", [segments](MeshBuilder& b) {
          b.Revolve(RoundRings(0.5f, segments / 2), -0.5f, 0.5f, segments);
        });
      });
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
  static const auto mesh = Build(Shape::Plane, "Plane", [](MeshBuilder& b) {
    // A 10 by 10 square about the origin, with triangles on the upper side only.
    b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, Vector3::Up());
  });
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
  static const auto mesh = Build(Shape::Quad, "Quad", [](MeshBuilder& b) {
    b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3::Back());
  });
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Arrow() {
  static const auto mesh = Build(Shape::Arrow, "Arrow", [](MeshBuilder& b) {
    constexpr float kShaft = 0.05f, kHead = 0.15f, kHeadStart = 0.7f;
    b.Box({-kShaft, -kShaft, 0.0f}, {kShaft, kShaft, kHeadStart});
    Vector3 tip(0, 0, 1);
    Vector3 c[4] = {{-kHead, -kHead, kHeadStart},
                    {kHead, -kHead, kHeadStart},
                    {kHead, kHead, kHeadStart},
                    {-kHead, kHead, kHeadStart}};
    // A point within the head, which spans z 0.7 to 1. For the side at y = -0.15 the centroid is
    // (0, -0.1, 0.8), so the hint is (0, -0.1, 0), straight outwards.
    Vector3 inside(0, 0, 0.8f);
    for (int i = 0; i < 4; ++i) {
      Vector3 a = c[i], d = c[(i + 1) % 4];
      b.Triangle(a, d, tip, (a + d + tip) * (1.0f / 3.0f) - inside);
    }
    b.Quad(c[0], c[1], c[2], c[3], Vector3::Back());
  });
  return mesh;
}

void Mesh::ReleaseArrays() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // The bounds stay as they were, but running Finish after this would reset them to zero.
  std::vector<Vector3>().swap(m_vertices);
  std::vector<Vector3>().swap(m_normals);
  std::vector<std::uint32_t>().swap(m_indices);
  std::vector<Color>().swap(m_colors);
}

std::shared_ptr<Mesh> Mesh::Create(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                                   std::vector<Vector3> normals) {
  auto mesh = std::make_shared<Mesh>();
  std::size_t dropped = 0;
  // Two empty lists also match, so an empty mesh passes without a warning.
  bool haveNormals = normals.size() == vertices.size();
  if (!normals.empty() && !haveNormals)
    Log::Warning("Mesh: " + std::to_string(normals.size()) + " normals for " +
                 std::to_string(vertices.size()) + " vertices; computing face normals instead");
  MeshBuilder b{*mesh};
  std::vector<std::uint32_t> kept;
  kept.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], c1 = indices[i + 1], c2 = indices[i + 2];
    if (a >= vertices.size() || c1 >= vertices.size() || c2 >= vertices.size()) {
      ++dropped;
      continue;
    }
    if (haveNormals) {
      // With normals given the vertices stay in place and only indices are filtered, so a vertex
      // no triangle uses still counts towards the bounds.
      kept.insert(kept.end(), {a, c1, c2});
    } else {
      Vector3 pa = vertices[a], pb = vertices[c1], pc = vertices[c2];
      // Keep the caller's winding: the hint is the triangle's own normal.
      b.Triangle(pa, pb, pc, Vector3::Cross(pb - pa, pc - pa));
    }
  }
  // Leftover indices count as one triangle: 7 indices make two triangles and one dropped.
  if (indices.size() % 3 != 0) ++dropped;
  if (dropped > 0) Log::Warning("Mesh: dropped " + std::to_string(dropped) + " triangles with bad indices");
  if (haveNormals) {
    // Moved only now, because the loop above still reads the positions.
    mesh->m_vertices = std::move(vertices);
    mesh->m_normals = std::move(normals);
    mesh->m_indices = std::move(kept);
  }
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Create(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                                   std::vector<Vector3> normals, std::vector<Color> colors) {
  // Both values are taken before the vectors are moved into the other Create, after which their
  // sizes tell nothing.
  const std::size_t count = vertices.size();
  const bool haveNormals = normals.size() == count;
  auto mesh = Create(std::move(vertices), std::move(indices), std::move(normals));
  if (colors.size() != count) {
    Log::Warning("Mesh: " + std::to_string(colors.size()) + " colours for " + std::to_string(count) +
                 " vertices; drawing it white");
  } else if (haveNormals) {
    // Dropped triangles do no harm here, since with normals given the vertices keep their order
    // and number.
    mesh->m_colors = std::move(colors);
  } else {
    // Computed face normals give every triangle vertices of its own: the colours no longer line up.
    Log::Warning("Mesh: vertex colours need normals given with them; drawing it white");
  }
  return mesh;
}

// The normals and colours of the result hold only for the last corner of each triangle, so it has
// to be shaded from that vertex. Of the source's labels only the name is carried over.
std::shared_ptr<Mesh> Mesh::SharedCorners(const Mesh& mesh) {
  const detail::FlatVertices w = detail::WeldFlat(mesh.vertices(), mesh.normals(), mesh.colors(), mesh.indices());
  const std::size_t n = w.vertexCount(), stride = static_cast<std::size_t>(w.stride);
  std::vector<Vector3> vertices(n), normals(n);
  // A stride of 10 means the welder kept colours; at 6 there are none to read past v[5].
  std::vector<Color> colors(w.stride == 10 ? n : 0);
  for (std::size_t i = 0; i < n; ++i) {
    const float* v = &w.interleaved[i * stride];
    vertices[i] = {v[0], v[1], v[2]};
    normals[i] = {v[3], v[4], v[5]};
    if (!colors.empty()) colors[i] = Color(v[6], v[7], v[8], v[9]);
  }
  // Without colours the shorter Create is used, because the other would take the empty list as a
  // mismatch and warn.
  auto shared = colors.empty() ? Create(std::move(vertices), w.indices, std::move(normals))
                               : Create(std::move(vertices), w.indices, std::move(normals), std::move(colors));
  shared->name = mesh.name;
  return shared;
}

}  // namespace engine
