#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Vesk {

/// One level of the gameplay scene: a value record, copied, not shared. The scene objects it
/// names are built from the level's content record (see LevelRecord.h).
struct LevelData {
  /// Shown in the briefing.
  std::string objective;
  /// Time limit in seconds.
  int secsRequireToCompleteLevel = 0;
  /// The level's scenery and content; shown only while the level is played.
  engine::Ref<engine::GameObject> levelObject;
  /// Where the vehicle is placed (position only; the vehicle keeps its rotation).
  engine::Ref<engine::Transform> startPoint;
  /// The checkpoints in the order they must be reached; content loading guarantees at least one.
  std::vector<engine::Ref<engine::Transform>> checkPoints;
};

}  // namespace Vesk
