#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelRecord.h"

namespace Vesk {

/// Scene objects every route point of a scene shares.
struct RouteSceneParts {
  /// The on-screen driving controls, hidden while a stop holds the bike.
  engine::Ref<engine::GameObject> mobileControls;
  /// The full-screen fade shown at each stop.
  engine::Ref<engine::GameObject> screenFade;
};

/// A level built from its record: the level controller's entry and the route root the
/// passenger-route manager lists for the level.
struct BuiltLevel {
  LevelData data;
  engine::GameObject* route = nullptr;
};

/// Builds level `number` (from 1) of `record`, which has passed `LevelRecordErrors`: the level
/// root with its start point and checkpoints, and the route root with one point per route entry
/// (a trigger, its marker and the waiting passengers, each with the "TaxiBikeReached"
/// parameter). The first point is active, the later ones wait for the route to reach them.
BuiltLevel BuildLevel(const LevelRecord& record, int number, const RouteSceneParts& parts);

}  // namespace Vesk
