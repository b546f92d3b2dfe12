/*
 * Runs one level from setup to its last checkpoint. StartLevel copies the chosen entry, shows its
 * scenery, builds the countdown, places the vehicle and hooks TriggerEvent to the checkpoint
 * trigger. An accepted enter event then goes through TriggerEvent to OnCheckPoint, which either
 * moves the trigger on or stops the countdown and reports completion. StartLevel must come first:
 * the walk relies on the level copy, checkpoint count and completion callback it stores.
 */
#include "gameplay/LevelController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "framework/TarnTrigger.h"
#include "gameplay/BikeCheckPointsManager.h"

namespace Vesk {

namespace {
constexpr const char* kPlayerTag = "Player";

// Gives 0 without an engine or physics world, so 0 alone does not mean that no step has run.
std::uint64_t PhysicsStep() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return 0;
  auto* physics = e->FindSubsystem<engine::PhysicsWorld>();
  return physics ? physics->stepCount() : 0;
}
}  // namespace

LevelController::~LevelController() {
  if (Timer) Timer->Stop();
}

void LevelController::StartLevel(int level, engine::Action LevelComplete, engine::Action LevelFailed) {
  for (LevelData& data : Levels)
    if (auto* go = data.levelObject.get()) go->SetActive(false);
  if (Levels.empty()) {
    engine::Log::Error("LevelController: no levels to start");
    return;
  }
  const int count = static_cast<int>(Levels.size());
  // With 5 entries, level 0 becomes 1 and level 9 becomes 5, which keeps the index level - 1 in
  // range.
  if (level < 1 || level > count) {
    const int clamped = level < 1 ? 1 : count;
    engine::Log::Warning("LevelController: level " + std::to_string(level) + " is outside 1.." +
                         std::to_string(count) + "; starting level " + std::to_string(clamped));
    level = clamped;
  }
  currnetLevel = Levels[static_cast<std::size_t>(level - 1)];
  if (auto* text = levelDiscriptionText.get()) text->text = currnetLevel.objective;
  if (auto* go = currnetLevel.levelObject.get()) go->SetActive(true);
  if (Timer) Timer->Stop();
  Timer = std::make_unique<TimeCounter>(std::move(LevelFailed),
                                        static_cast<float>(currnetLevel.secsRequireToCompleteLevel), 0, false);
  levelComplete = std::move(LevelComplete);

  player = nullptr;
  if (auto* start = currnetLevel.startPoint.get()) {
    if (engine::GameObject* vehicle = storeSelector.Initialize(*start)) player = &vehicle->transform();
  } else {
    engine::Log::Error("LevelController: level " + std::to_string(level) + " has no start point");
  }

  LastCheckPoint = static_cast<std::int32_t>(currnetLevel.checkPoints.size());
  if (auto* trigger = CheckPoint.get()) {
    std::weak_ptr<int> life = m_life;
    TarnTrigger::OnTriggerEnter(*trigger, RiloTrigger::Callback([this, life](engine::Collider& col) {
                                  if (!life.expired()) TriggerEvent(col);
                                }));
    if (LastCheckPoint > 0) {
      PlaceCheckPoint();
    } else {
      // Content loading rejects such a level; here it only must not crash.
      engine::Log::Error("LevelController: level " + std::to_string(level) + " has no checkpoints");
      trigger->SetEnabled(false);
    }
  }

  if (auto* manager = BikeCheckPointsManager::instance.get()) manager->GameStart();
}

void LevelController::PlaceCheckPoint() {
  auto* trigger = CheckPoint.get();
  if (!trigger) return;
  // The index is not checked here: callers must have currentCheckPoint below the checkpoint count.
  // A checkpoint that is gone leaves the trigger where it stands.
  if (auto* at = currnetLevel.checkPoints[static_cast<std::size_t>(currentCheckPoint)].get())
    trigger->transform().SetPositionAndRotation(at->position(), at->rotation());
}

void LevelController::DoUpdate() {
  if (!Timer) return;
  if (auto* text = TimerText.get()) text->text = Timer->Output(TimeCounter::Format::milesecesInverse);
}

void LevelController::TriggerEvent(engine::Collider& col) {
  engine::Rigidbody* body = col.attachedRigidbody();
  if (!body || !body->gameObject().CompareTag(kPlayerTag)) return;
  const std::uint64_t step = PhysicsStep();
  // The flag is needed beside the step number: m_advanceStep starts at 0, so a first event in step
  // 0 would otherwise be dropped.
  if (m_advanced && step == m_advanceStep) return;
  m_advanced = true;
  m_advanceStep = step;
  // Stays off after the last checkpoint; before that, OnCheckPoint turns it back on once it has
  // been moved.
  if (auto* trigger = CheckPoint.get()) trigger->SetEnabled(false);
  OnCheckPoint();
}

void LevelController::OnCheckPoint() {
  // With 3 checkpoints, the first two events raise the index to 1 and 2 and move the trigger; the
  // third makes it 3 and completes the level.
  ++currentCheckPoint;
  if (currentCheckPoint < LastCheckPoint) {
    PlaceCheckPoint();
    if (auto* trigger = CheckPoint.get()) trigger->SetEnabled(true);
    return;
  }
  if (Timer) Timer->Stop();
  levelComplete();
}

}  // namespace Vesk
