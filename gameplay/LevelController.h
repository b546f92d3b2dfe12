#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "framework/TimeCounter.h"
#include "gameplay/LevelData.h"
#include "gameplay/StoreSelector.h"

namespace Vesk {

/// Builds and judges one level of the gameplay scene: shows only the level's scenery, places the
/// chosen vehicle at the start point, builds the countdown and walks one checkpoint trigger
/// through the level's checkpoints. A plain object held by the level flow controller, which calls
/// `StartLevel` once per scene and `DoUpdate` every frame.
class LevelController {
 public:
  /// Transform of the placed vehicle.
  engine::Ref<engine::Transform> player;
  /// Shows the current level's objective.
  engine::Ref<engine::Text> levelDiscriptionText;
  /// Shows the countdown; may be unset.
  engine::Ref<engine::Text> TimerText;
  /// The checkpoint trigger, moved from checkpoint to checkpoint.
  engine::Ref<engine::Collider> CheckPoint;
  /// The selectable vehicles.
  StoreSelector storeSelector;
  /// One entry per level; entry n - 1 is level n.
  std::vector<LevelData> Levels;
  /// A copy of the level being played.
  LevelData currnetLevel;
  /// Called once when the last checkpoint is reached.
  engine::Action levelComplete;
  /// Index of the checkpoint the trigger stands on.
  std::int32_t currentCheckPoint = 0;
  /// Number of checkpoints of the level.
  std::int32_t LastCheckPoint = 0;
  /// The level's countdown, in scaled time; built by StartLevel, started by the level flow.
  std::unique_ptr<TimeCounter> Timer;

  LevelController() = default;
  // The trigger callback and the countdown refer to this object where it stands.
  LevelController(const LevelController&) = delete;
  LevelController& operator=(const LevelController&) = delete;
  /// Stops the countdown: it runs on the persistent runner and must not outlive its level.
  ~LevelController();

  /// Builds level `level` (from 1; clamped to the entries of `Levels` with a warning).
  /// `LevelComplete` runs when the last checkpoint is reached, `LevelFailed` when the countdown
  /// runs out.
  void StartLevel(int level, engine::Action LevelComplete, engine::Action LevelFailed);
  /// Writes the time left into `TimerText`, every frame, also while the countdown is stopped.
  void DoUpdate();
  /// Trigger-enter callback of `CheckPoint`: only a rigid body tagged "Player" counts.
  void TriggerEvent(engine::Collider& col);
  /// Advances the checkpoint walk; the last checkpoint completes the level.
  void OnCheckPoint();

 private:
  void PlaceCheckPoint();

  // Expires with this object; the trigger's callback holds it weakly and goes quiet then.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
  // The physics step of the last advance: a body with several colliders reports several enter
  // events in one dispatch, and the trigger, re-armed at the next checkpoint, must not take them.
  std::uint64_t m_advanceStep = 0;
  bool m_advanced = false;
};

}  // namespace Vesk
