#include "game/city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Vector3;

// Small pieces are merged per square tile of this many metres: one draw per tile, and tiles
// out of view or past the fog are skipped whole.
constexpr float kTileSize = 128.0f;
// Round pieces (lamp poles, trunks, crowns) take fewer sides with distance from their tile's
// centre: past the first band they are a few pixels across, past the second they are in the fog.
constexpr float kDetailDistance = 200.0f;
constexpr float kFarDistance = 450.0f;
// Pieces thinner than this (road markings) show only their top: their sides are under a pixel
// tall from anywhere a rider can be.
constexpr float kFlatPiece = 0.05f;
constexpr float kThinPiece = 1.0f;

const char* KindName(CityBox::Kind kind) {
  switch (kind) {
    case CityBox::Kind::Ground: return "Ground";
    case CityBox::Kind::Water: return "Water";
    case CityBox::Kind::Pavement: return "Pavement";
    case CityBox::Kind::Building: return "Building";
    case CityBox::Kind::Roof: return "RoofPlant";
    case CityBox::Kind::Park: return "Park";
    case CityBox::Kind::Plaza: return "Plaza";
    case CityBox::Kind::Bridge: return "Bridge";
    case CityBox::Kind::Railing: return "Railing";
    case CityBox::Kind::Wall: return "Wall";
    case CityBox::Kind::Ramp: return "Ramp";
    case CityBox::Kind::Landmark: return "Landmark";
  }
  return "CityBox";
}

struct TileKey {
  int tileX, tileZ;
  bool operator<(const TileKey& o) const { return std::tie(tileX, tileZ) < std::tie(o.tileX, o.tileZ); }
};

struct Merged {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
};

// How finely a tile's pieces are drawn, nearest first.
enum class Detail { Fine, Coarse, Far };
constexpr int kDetails = 3;

struct Tile {
  Vector3 centre;
  Merged merged[kDetails];
  bool round = false;  // has pieces whose coarser shapes differ
};

// Under a metre across (lamp poles, trunks, lamp heads).
bool Thin(const CityDecor& piece) { return std::max(piece.size.x, piece.size.z) < kThinPiece; }

// The shape a piece is drawn with at a detail level; null where it is not drawn at all (thin
// pieces in the far band, under a pixel wide there).
const Mesh* BaseMesh(const CityDecor& piece, Detail detail) {
  // With their corners shared: each piece copies its shape's vertices, so the tiles' arrays
  // (kept until a tile is first drawn) are a third of the size.
  auto shared = [](const std::shared_ptr<const Mesh>& m) -> std::shared_ptr<const Mesh> {
    return Mesh::SharedCorners(*m);
  };
  static const std::shared_ptr<const Mesh> box = shared(Mesh::Box()),
                                           cylinders[kDetails][2] = {{shared(Mesh::Cylinder(16)), shared(Mesh::Cylinder(8))},
                                                                     {shared(Mesh::Cylinder(8)), shared(Mesh::Cylinder(5))},
                                                                     {shared(Mesh::Cylinder(6)), nullptr}},
                                           spheres[kDetails] = {shared(Mesh::Sphere(8, 12)), shared(Mesh::Sphere(5, 8)),
                                                                shared(Mesh::Sphere(3, 6))};
  const bool thin = Thin(piece);
  const auto d = static_cast<int>(detail);
  if (detail == Detail::Far && thin) return nullptr;
  switch (piece.shape) {
    case CityDecor::Shape::Box: return box.get();
    case CityDecor::Shape::Cylinder: return cylinders[d][thin ? 1 : 0].get();
    case CityDecor::Shape::Sphere: return spheres[d].get();
  }
  return box.get();
}

// Each of the shape's corners is copied once per piece; a flat piece keeps only its upward faces.
void Append(Merged& into, const CityDecor& piece, const Mesh& base, Vector3 origin, std::vector<std::uint32_t>& remap) {
  constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
  const Vector3 s = piece.size, at = piece.centre - origin;
  const bool flat = s.y < kFlatPiece;
  const auto& vertices = base.vertices();
  const auto& normals = base.normals();
  remap.assign(vertices.size(), kUnused);
  for (std::size_t t = 0; t + 2 < base.indices().size(); t += 3) {
    const std::uint32_t* corner = &base.indices()[t];
    // The last corner carries the triangle's normal.
    if (flat && normals[corner[2]].y < 0.5f) continue;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t& to = remap[corner[k]];
      if (to == kUnused) {
        to = static_cast<std::uint32_t>(into.vertices.size());
        const Vector3 v = vertices[corner[k]], n = normals[corner[k]];
        into.vertices.push_back({at.x + v.x * s.x, at.y + v.y * s.y, at.z + v.z * s.z});
        // A non-uniform scale bends normals by the inverse scale.
        into.normals.push_back(Vector3(n.x / s.x, n.y / s.y, n.z / s.z).normalized());
        into.colors.push_back(piece.color);
      }
      into.indices.push_back(to);
    }
  }
}

void AddTileRenderer(engine::Transform& parent, const char* name, Vector3 centre, Merged& m, float from, float to) {
  if (m.indices.empty()) return;
  auto& go = GameObject::Create(name, &parent);
  go.transform().SetPosition(centre);
  auto mesh = Mesh::Create(std::move(m.vertices), std::move(m.indices), std::move(m.normals), std::move(m.colors));
  mesh->name = "CityProps";
  mesh->drawOnly = true;  // the props' colliders are boxes of their own
  auto& renderer = go.AddComponent<engine::MeshRenderer>(std::move(mesh), Color::White());
  renderer.minDistance = from;
  renderer.maxDistance = to;
}

}  // namespace

GameObject& BuildCity(const CityPlan& plan) {
  auto& root = GameObject::Create("City");
  engine::Transform& parent = root.transform();

  int index = 0;
  for (const CityBox& b : plan.boxes()) {
    auto& go = GameObject::Create(KindName(b.kind), &parent);
    go.transform().SetPositionAndRotation(b.centre, engine::Quaternion::Euler(b.pitch, b.yaw, 0.0f));
    go.transform().SetLocalScale(b.size);
    if (b.drawn) {
      auto& renderer = go.AddComponent<engine::MeshRenderer>(Mesh::Box(), b.color);
      if (b.windows) {
        renderer.surface = engine::MeshRenderer::Surface::Windows;
        renderer.variant = static_cast<float>(index % 97);
      }
    }
    if (b.solid) go.AddComponent<engine::BoxCollider>();
    ++index;
  }

  std::map<TileKey, Tile> tiles;
  std::vector<std::uint32_t> remap;
  const float half = std::max(plan.halfExtentX(), plan.halfExtentZ());
  for (const CityDecor& d : plan.decor()) {
    TileKey key{static_cast<int>(std::floor((d.centre.x + half) / kTileSize)),
                static_cast<int>(std::floor((d.centre.z + half) / kTileSize))};
    Tile& tile = tiles[key];
    tile.centre = {(static_cast<float>(key.tileX) + 0.5f) * kTileSize - half, 0.0f,
                   (static_cast<float>(key.tileZ) + 0.5f) * kTileSize - half};
    for (int level = 0; level < kDetails; ++level)
      if (const Mesh* base = BaseMesh(d, static_cast<Detail>(level)))
        Append(tile.merged[level], d, *base, tile.centre, remap);
    tile.round = tile.round || d.shape != CityDecor::Shape::Box || Thin(d);
    if (d.solid) {
      auto& blocker = GameObject::Create("Post", &parent);
      blocker.transform().SetPosition(d.centre);
      blocker.AddComponent<engine::BoxCollider>().SetSize(d.colliderSize);
    }
  }
  constexpr float kAlways = std::numeric_limits<float>::infinity();
  for (auto& [key, tile] : tiles) {
    if (!tile.round) {
      AddTileRenderer(parent, "Props", tile.centre, tile.merged[0], 0.0f, kAlways);
      continue;
    }
    AddTileRenderer(parent, "Props", tile.centre, tile.merged[0], 0.0f, kDetailDistance);
    AddTileRenderer(parent, "PropsCoarse", tile.centre, tile.merged[1], kDetailDistance, kFarDistance);
    AddTileRenderer(parent, "PropsFar", tile.centre, tile.merged[2], kFarDistance, kAlways);
  }
  return root;
}

}  // namespace Vesk
