#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

/// The passenger-route manager of a gameplay scene. For now it holds what the mode switch
/// needs: the registered instance and the selectable vehicles.
class BikeCheckPointsManager : public engine::Behaviour {
 public:
  /// The registered manager; absent when none was created or it was destroyed.
  static inline engine::Ref<BikeCheckPointsManager> instance;

  /// The selectable vehicles, indexed by the saved "SelectedPlayer".
  std::vector<engine::Ref<engine::GameObject>> GameplayBikes;

  /// Registers this manager unless a live one is already registered.
  void Awake() override;
};

}  // namespace Vesk
