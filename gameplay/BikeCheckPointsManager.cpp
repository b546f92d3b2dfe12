/*
 * Tracks the bike's progress along the current level's route. GameStart picks the route, collects
 * its points and takes the arrow from the bike's passenger holder; until it has succeeded, Update
 * does nothing. Checkpoints then advance newCheckpoint and call MoveToNextCheckPoint, and the
 * arrow follows that index on the next Update.
 */
#include "gameplay/BikeCheckPointsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "framework/GameNames.h"
#include "gameplay/PassangerOnBike.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

void BikeCheckPointsManager::Awake() {
  if (!instance) instance = this;
}

// The flag is static and outlives the scene, so without this a restart in mid-ride would treat the
// first pick-up as a drop-off.
void BikeCheckPointsManager::Start() { PassangerInSideBike = false; }

void BikeCheckPointsManager::GameStart() {
  if (Levels.empty()) {
    engine::Log::Error("BikeCheckPointsManager: no level routes");
    return;
  }
  int level = SavedProgress::CurrentLevel();
  // Levels past the last route reuse it: level 7 with five routes plays route 5.
  if (level > static_cast<int>(Levels.size())) {
    engine::Log::Warning("BikeCheckPointsManager: no route for level " + std::to_string(level) + "; using level " +
                         std::to_string(Levels.size()));
    level = static_cast<int>(Levels.size());
  }
  CurrentLevelObject = Levels[static_cast<std::size_t>(level - 1)];
  // Only the current level's points may start a stop.
  for (const auto& root : Levels)
    if (auto* go = root.get(); go && root != CurrentLevelObject) go->SetActive(false);
  engine::GameObject* current = CurrentLevelObject.get();
  if (!current) {
    engine::Log::Error("BikeCheckPointsManager: the route of level " + std::to_string(level) + " is gone");
    return;
  }
  current->SetActive(true);
  const auto& children = current->transform().children();
  engine::Log::Info("LEVEL CHILD COUNT : " + std::to_string(children.size()));
  // Cleared first, so a second call rebuilds the list instead of appending to it.
  PickAndDropPoints.clear();
  PickAndDropPoints.reserve(children.size());
  for (engine::Transform* child : children) {
    engine::Log::Info("Inside Loop");
    PickAndDropPoints.emplace_back(&child->gameObject());
  }
  // The arrow is taken once, so the bike's holder must be registered before GameStart runs.
  if (auto* bike = PassangerOnBike::instance.get()) {
    Arrow = bike->StopIndicationArrow;
  } else {
    engine::Log::Warning("BikeCheckPointsManager: no passenger holder on the bike; the arrow stays still");
  }
  // Set last: the early returns above leave it false, and Update stays idle.
  isFunctionCalled = true;
}

void BikeCheckPointsManager::Update() {
  // After the final point the index equals the list size, and the arrow keeps its last direction.
  if (!isFunctionCalled || newCheckpoint >= static_cast<std::int32_t>(PickAndDropPoints.size())) return;
  engine::GameObject* arrow = Arrow.get();
  engine::GameObject* point = PickAndDropPoints[static_cast<std::size_t>(newCheckpoint)].get();
  if (!arrow || !point) return;
  const engine::Vector3 to = point->transform().position() - arrow->transform().position();
  // Two coinciding positions give no direction to look in, so the old rotation stays.
  if (to.sqrMagnitude() > 1e-8f) arrow->transform().LookAt(point->transform().position(), engine::Vector3::Up());
}

void BikeCheckPointsManager::MoveToNextCheckPoint() {
  // Advancing past the final point is normal and simply activates nothing.
  if (newCheckpoint < 0 || newCheckpoint >= static_cast<std::int32_t>(PickAndDropPoints.size())) return;
  if (auto* point = PickAndDropPoints[static_cast<std::size_t>(newCheckpoint)].get()) point->SetActive(true);
}

void BikeCheckPointsManager::RestartScene() {
  if (RestartLevel.IsAlive()) {
    RestartLevel();
    return;
  }
  // No level flow in this scene: leave the same way, minus its panel. The countdown is stopped
  // by its level controller when the scene goes.
  engine::Time::SetTimeScale(1.0f);
  engine::SceneManager::LoadSceneAsync(Scenes::Gameplay);
}

engine::GameObject* BikeCheckPointsManager::SelectedBike() const {
  // An empty list has no valid index to clamp to, so it must be handled first.
  if (GameplayBikes.empty()) return nullptr;
  const int i = SavedProgress::SelectedPlayer(static_cast<int>(GameplayBikes.size()));
  return GameplayBikes[static_cast<std::size_t>(i)].get();
}

}  // namespace Vesk
