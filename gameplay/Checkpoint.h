#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Vesk {

/// One point of a simple sequential chain, apart from the taxi route: any collider entering its
/// trigger logs "Activate" and calls `CheckpointActivated`.
class Checkpoint : public engine::Behaviour {
 public:
  /// Calls made when something enters the trigger; may be empty.
  engine::Event<> CheckpointActivated;

  void OnTriggerEnter(engine::Collider& other) override;
};

/// Turns its object towards `Target` once per frame, after the per-frame updates.
class LookAtTargetController : public engine::Behaviour {
 public:
  /// May be unset: the object keeps its rotation then.
  engine::Ref<engine::Transform> Target;
  /// Eases towards the target rotation rather than snapping to it.
  bool smooth = true;
  /// Fraction of the way per second when easing.
  float damping = 6.0f;

  void LateUpdate() override;
};

/// Walks `CheckpointsList` in order: only the current checkpoint is shown and the arrow points
/// at it; the last one reached hides the chain and the arrow.
class CheckpointController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Checkpoint>> CheckpointsList;
  engine::Ref<LookAtTargetController> Arrow;
  engine::Ref<Checkpoint> CurrentCheckpoint;
  std::int32_t CheckpointId = 0;

  void Start() override;
  void OnDestroy() override;

  void SetCurrentCheckpoint(Checkpoint& checkpoint);
  void CheckpointActivated();

 private:
  engine::Delegate<void()> Handler() {
    return engine::Delegate<void()>::Bind(this, &CheckpointController::CheckpointActivated);
  }
  void Release();
};

}  // namespace Vesk
