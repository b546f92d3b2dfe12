#include "game/city/CityBuilder.h"

#include <algorithm>
#include <cmath>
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

// Merged pieces are grouped in square tiles of this many metres, so culling still works.
constexpr float kTileSize = 256.0f;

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

struct MergeKey {
  int tileX, tileZ;
  CityDecor::Shape shape;
  std::uint32_t color;
  bool operator<(const MergeKey& o) const {
    return std::tie(tileX, tileZ, shape, color) < std::tie(o.tileX, o.tileZ, o.shape, o.color);
  }
};

std::uint32_t Pack(Color c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

struct Merged {
  Color color;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<std::uint32_t> indices;
};

const Mesh& BaseMesh(CityDecor::Shape shape) {
  static const std::shared_ptr<const Mesh> box = Mesh::Box(), cylinder = Mesh::Cylinder(), sphere = Mesh::Sphere();
  switch (shape) {
    case CityDecor::Shape::Box: return *box;
    case CityDecor::Shape::Cylinder: return *cylinder;
    case CityDecor::Shape::Sphere: return *sphere;
  }
  return *box;
}

void Append(Merged& into, const CityDecor& piece) {
  const Mesh& base = BaseMesh(piece.shape);
  const auto first = static_cast<std::uint32_t>(into.vertices.size());
  const Vector3 s = piece.size;
  for (std::size_t i = 0; i < base.vertices().size(); ++i) {
    Vector3 v = base.vertices()[i];
    into.vertices.push_back({piece.centre.x + v.x * s.x, piece.centre.y + v.y * s.y, piece.centre.z + v.z * s.z});
    Vector3 n = i < base.normals().size() ? base.normals()[i] : Vector3::Up();
    // A non-uniform scale bends normals by the inverse scale.
    into.normals.push_back(Vector3(n.x / s.x, n.y / s.y, n.z / s.z).normalized());
  }
  for (std::uint32_t index : base.indices()) into.indices.push_back(first + index);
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
    auto& renderer = go.AddComponent<engine::MeshRenderer>(Mesh::Box(), b.color);
    if (b.windows) {
      renderer.surface = engine::MeshRenderer::Surface::Windows;
      renderer.variant = static_cast<float>(index % 97);
    }
    if (b.solid) go.AddComponent<engine::BoxCollider>();
    ++index;
  }

  std::map<MergeKey, Merged> merged;
  const float half = std::max(plan.halfExtentX(), plan.halfExtentZ());
  for (const CityDecor& d : plan.decor()) {
    MergeKey key{static_cast<int>(std::floor((d.centre.x + half) / kTileSize)),
                 static_cast<int>(std::floor((d.centre.z + half) / kTileSize)), d.shape, Pack(d.color)};
    Merged& m = merged[key];
    m.color = d.color;
    Append(m, d);
    if (d.solid) {
      auto& blocker = GameObject::Create("Post", &parent);
      blocker.transform().SetPosition(d.centre);
      blocker.AddComponent<engine::BoxCollider>().SetSize(d.colliderSize);
    }
  }
  for (auto& [key, m] : merged) {
    auto& go = GameObject::Create("Props", &parent);
    auto mesh = Mesh::Create(std::move(m.vertices), std::move(m.indices), std::move(m.normals));
    mesh->name = "CityProps";
    go.AddComponent<engine::MeshRenderer>(std::move(mesh), m.color);
  }
  return root;
}

}  // namespace Vesk
