/*
 * Leads the player through a list of triggers one at a time. Entering the active trigger raises
 * its event, the controller's handler advances the index to the next live entry, and the arrow
 * gets that entry as its target. The controller listens to the current checkpoint alone, so each
 * change must drop the old subscription before adding the new one.
 */
#include "gameplay/Checkpoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace Vesk {

void Checkpoint::OnTriggerEnter(engine::Collider& /*other*/) {
  engine::Log::Info("Activate");
  CheckpointActivated.Invoke();
}

void LookAtTargetController::LateUpdate() {
  const engine::Transform* target = Target.get();
  if (!target) return;
  engine::Transform& self = transform();
  const engine::Vector3 to = target->position() - self.position();
  if (to.sqrMagnitude() < 1e-8f) return;  // standing on the target: no direction to face
  const engine::Quaternion look = engine::Quaternion::LookRotation(to);
  if (smooth) {
    // With a damping of 6 and a 0.02 s frame this covers 12 percent of the remaining turn; the cap
    // stops a long frame from overshooting.
    self.SetRotation(engine::Quaternion::Slerp(self.rotation(), look, std::min(engine::Time::DeltaTime() * damping, 1.0f)));
  } else {
    self.SetRotation(look);
  }
}

void CheckpointController::Start() {
  for (const auto& checkpoint : CheckpointsList)
    if (auto* c = checkpoint.get()) c->gameObject().SetActive(false);
  if (CheckpointsList.empty()) return;
  CheckpointId = 0;
  if (auto* first = CheckpointsList.front().get()) SetCurrentCheckpoint(*first);
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
  // Release works on CurrentCheckpoint, so it must come before the new one is stored.
  Release();
  CurrentCheckpoint = &checkpoint;
  checkpoint.CheckpointActivated.Add(Handler());
  if (auto* arrow = Arrow.get()) arrow->Target = &checkpoint.transform();
  checkpoint.gameObject().SetActive(true);
}

void CheckpointController::CheckpointActivated() {
  ++CheckpointId;
  if (CheckpointId < static_cast<std::int32_t>(CheckpointsList.size())) {
    // A destroyed entry is passed over rather than ending the chain early.
    while (CheckpointId < static_cast<std::int32_t>(CheckpointsList.size())) {
      if (auto* next = CheckpointsList[static_cast<std::size_t>(CheckpointId)].get()) {
        SetCurrentCheckpoint(*next);
        return;
      }
      ++CheckpointId;
    }
  }
  Release();
  if (auto* arrow = Arrow.get()) arrow->gameObject().SetActive(false);
}

void CheckpointController::Release() {
  if (auto* current = CurrentCheckpoint.get()) {
    current->gameObject().SetActive(false);
    current->CheckpointActivated.Remove(Handler());
  }
}

void CheckpointController::OnDestroy() {
  // Unsubscribing keeps the checkpoint, which may outlive this controller, from calling a
  // destroyed object.
  if (auto* current = CurrentCheckpoint.get()) current->CheckpointActivated.Remove(Handler());
}

}  // namespace Vesk
