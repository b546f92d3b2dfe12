#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

/// The passenger-route manager of a gameplay scene: the route of the current level, the arrow
/// on the bike, the appreciation and tutorial panels, whether passengers ride, and the gameplay
/// vehicles the mode switch uses.
class BikeCheckPointsManager : public engine::Behaviour {
 public:
  /// True while passengers ride on the bike; cleared when the manager starts.
  static inline bool PassangerInSideBike = false;
  /// Index in `PickAndDropPoints` of the point to reach next.
  std::int32_t newCheckpoint = 0;
  /// One route root per level (entry n - 1 is level n); its direct children are the points.
  std::vector<engine::Ref<engine::GameObject>> Levels;
  /// The current level's route points, in route order; filled by GameStart.
  std::vector<engine::Ref<engine::GameObject>> PickAndDropPoints;
  /// Shown for 1.5 s after each drop-off.
  engine::Ref<engine::GameObject> AppreciationPanel;
  /// Frame of the level-1 tutorial list and its three items, shown one at a time.
  engine::Ref<engine::GameObject> TutorialListPanel;
  engine::Ref<engine::GameObject> Item1;
  engine::Ref<engine::GameObject> Item2;
  engine::Ref<engine::GameObject> Item3;
  /// The selectable vehicles, indexed by the saved "SelectedPlayer" (clamped to this list).
  std::vector<engine::Ref<engine::GameObject>> GameplayBikes;
  /// The current level's entry of `Levels`.
  engine::Ref<engine::GameObject> CurrentLevelObject;
  /// The registered manager; absent when none was created or it was destroyed.
  static inline engine::Ref<BikeCheckPointsManager> instance;
  /// Selects the riding group: false `Passangers2`, true `Passangers`. Flips after each drop-off.
  bool TooglePassangers = false;
  /// The level flow's way out to the same level again (countdown stopped, loading panel, time
  /// scale 1). Set by the scene; RestartScene takes it when it is there.
  engine::Action RestartLevel;

  /// Registers this manager unless a live one is already registered.
  void Awake() override;
  void Start() override;
  /// Turns the arrow towards the next point once the route is set up.
  void Update() override;

  /// Sets up the current level's route; the last step of the level start.
  void GameStart();
  /// Activates the point at `newCheckpoint`, if there is one.
  void MoveToNextCheckPoint();
  /// Leaves for the same level again, the way the level flow's Restart does.
  void RestartScene();

  /// The vehicle of the saved "SelectedPlayer", clamped to `GameplayBikes`; null when none.
  engine::GameObject* SelectedBike() const;

 private:
  engine::Ref<engine::GameObject> Arrow;
  bool isFunctionCalled = false;
};

}  // namespace Vesk
