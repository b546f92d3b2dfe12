#include "game/vehicles/BikeRiders.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Vesk {

namespace {

engine::GameObject& Rider(engine::Transform& group, engine::Vector3 at, engine::Color color) {
  auto& go = engine::GameObject::Create("Rider", &group);
  go.transform().SetLocalPosition(at);
  go.transform().SetLocalScale({0.38f, 0.34f, 0.38f});
  go.AddComponent<engine::MeshRenderer>(engine::Mesh::Capsule(), color);
  return go;
}

}  // namespace

PassangerOnBike& AddRiders(engine::GameObject& bike) {
  engine::Transform& root = bike.transform();
  // Behind the seat, so the two groups read apart from the chase camera: two riders or one tall one.
  auto& first = engine::GameObject::Create("Passangers", &root);
  Rider(first.transform(), {-0.22f, 0.95f, -0.55f}, {0.85f, 0.3f, 0.3f, 1.0f});
  Rider(first.transform(), {0.22f, 0.95f, -0.8f}, {0.3f, 0.6f, 0.9f, 1.0f});
  first.SetActive(false);
  auto& second = engine::GameObject::Create("Passangers2", &root);
  Rider(second.transform(), {0.0f, 1.0f, -0.7f}, {0.4f, 0.8f, 0.4f, 1.0f}).transform().SetLocalScale(
      {0.45f, 0.42f, 0.45f});
  second.SetActive(false);

  auto& arrow = engine::GameObject::Create("StopIndicationArrow", &root);
  arrow.transform().SetLocalPosition({0.0f, 2.1f, 0.2f});
  auto& shape = engine::GameObject::Create("ArrowShape", &arrow.transform());
  // The mesh starts at the origin; centre it on the pivot so it turns in place.
  shape.transform().SetLocalPosition({0.0f, 0.0f, -0.8f});
  shape.transform().SetLocalScale({1.2f, 1.2f, 1.6f});
  shape.AddComponent<engine::MeshRenderer>(engine::Mesh::Arrow(), engine::Color(0.2f, 0.95f, 0.35f, 1.0f));

  auto& holder = bike.AddComponent<PassangerOnBike>();
  holder.Passangers = &first;
  holder.Passangers2 = &second;
  holder.StopIndicationArrow = &arrow;
  return holder;
}

}  // namespace Vesk
