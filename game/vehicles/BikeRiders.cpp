#include "game/vehicles/BikeRiders.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/people/Passenger.h"

namespace Vesk {

PassangerOnBike& AddRiders(engine::GameObject& bike) {
  engine::Transform& root = bike.transform();
  // Seated behind the pilot, so the two groups read apart from the chase camera: a pair, or one.
  const char* names[2] = {"Passangers", "Passangers2"};
  const int riders[2] = {2, 1};
  engine::GameObject* groups[2] = {};
  for (int g = 0; g < 2; ++g) {
    auto& group = engine::GameObject::Create(names[g], &root);
    group.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    for (int i = 0; i < riders[g]; ++i) {
      PassengerLook look = PassengerLook::ForSeed(static_cast<std::uint32_t>(g * 2 + i + 5));
      look.height = 1.05f;  // kept small so they sit inside the bike's outline
      const float side = riders[g] == 1 ? 0.0f : (i == 0 ? -0.2f : 0.2f);
      BuildSeatedPassenger(look, group.transform(), {side, 0.0f, -0.35f - 0.45f * static_cast<float>(i)});
    }
    group.SetActive(false);
    groups[g] = &group;
  }
  auto& first = *groups[0];
  auto& second = *groups[1];

  auto& arrow = engine::GameObject::Create("StopIndicationArrow", &root);
  arrow.transform().SetLocalPosition({0.0f, 1.9f, 0.2f});
  auto& shape = engine::GameObject::Create("ArrowShape", &arrow.transform());
  // The mesh starts at the origin; centre it on the pivot so it turns in place. Wide and flat: the
  // chase camera sees it nearly end-on, and a round-headed arrow reads as a square from there.
  shape.transform().SetLocalPosition({0.0f, 0.0f, -0.8f});
  shape.transform().SetLocalScale({3.0f, 0.6f, 1.6f});
  shape.AddComponent<engine::MeshRenderer>(engine::Mesh::Arrow(), engine::Color(0.2f, 0.95f, 0.35f, 1.0f));

  auto& holder = bike.AddComponent<PassangerOnBike>();
  holder.Passangers = &first;
  holder.Passangers2 = &second;
  holder.StopIndicationArrow = &arrow;
  return holder;
}

}  // namespace Vesk
