#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Vesk {

/// The selectable vehicles of the gameplay scene, in store order: entry i is the vehicle of the
/// saved "SelectedPlayer" value i. The scene keeps them inactive until one is chosen.
class StoreSelector {
 public:
  StoreSelector() = default;
  explicit StoreSelector(std::vector<engine::Ref<engine::GameObject>> vehicles)
      : storeObjects(std::move(vehicles)) {}

  /// Moves the chosen vehicle to `location`'s world position (its rotation is kept), together
  /// with its rigid body, activates it and returns it. The saved choice is clamped to the list.
  /// Null only when the list holds no live vehicle.
  engine::GameObject* Initialize(const engine::Transform& location);

  const std::vector<engine::Ref<engine::GameObject>>& vehicles() const { return storeObjects; }

 private:
  std::vector<engine::Ref<engine::GameObject>> storeObjects;
};

}  // namespace Vesk
