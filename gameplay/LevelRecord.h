#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace Vesk {

/// One checkpoint of a level's content: where the trigger stands and which way it faces.
struct CheckPointRecord {
  engine::Vector3 position;
  float yaw = 0.0f;  // degrees about world up
};

/// One point of a level's passenger route and the passengers waiting on it (world positions).
/// Passengers wait only on points reached as pick-ups; on other points they are left unused.
struct RoutePointRecord {
  engine::Vector3 position;
  std::vector<engine::Vector3> passengers;
};

/// A level as content: everything the game needs to build it, in world coordinates, with no
/// scene objects. The content reader fills it; `LevelRecordErrors` says what is wrong with it.
struct LevelRecord {
  std::string objective;
  int secsRequireToCompleteLevel = 0;
  engine::Vector3 startPoint;
  float startYaw = 0.0f;  // degrees about world up: the way the vehicle faces at the start
  /// In the order they must be reached; the last one completes the level.
  std::vector<CheckPointRecord> checkPoints;
  /// In route order: pick-up, drop-off, pick-up, ...
  std::vector<RoutePointRecord> route;
};

/// What makes `record` unplayable, one message per fault, each naming the file, the level (from
/// 1) and the field: "levels.json: level 3: checkPoints: a level needs at least one checkpoint".
/// Empty when the level can be played.
std::vector<std::string> LevelRecordErrors(const LevelRecord& record, std::string_view file, int level);

}  // namespace Vesk
