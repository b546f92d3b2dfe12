/*
 * Checks a level's content and collects a message for each fault found. No fault stops the later
 * checks, so one pass over a damaged record reports them together, in the order of the checks.
 */
#include "gameplay/LevelRecord.h"

#include <cmath>

namespace Vesk {

namespace {

// False as soon as one component is NaN or infinite.
bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::vector<std::string> LevelRecordErrors(const LevelRecord& record, std::string_view file, int level) {
  std::vector<std::string> errors;
  const std::string where = std::string(file) + ": level " + std::to_string(level) + ": ";
  auto fault = [&](const std::string& field, const std::string& what) { errors.push_back(where + field + ": " + what); };

  if (record.secsRequireToCompleteLevel < 1)
    fault("secsRequireToCompleteLevel",
          "the time limit must be at least 1 second, found " + std::to_string(record.secsRequireToCompleteLevel));
  if (!Finite(record.startPoint)) fault("startPoint", "not a finite position");
  if (record.checkPoints.empty()) fault("checkPoints", "a level needs at least one checkpoint");
  for (std::size_t i = 0; i < record.checkPoints.size(); ++i) {
    const CheckPointRecord& c = record.checkPoints[i];
    if (!Finite(c.position) || !std::isfinite(c.yaw))
      fault("checkPoints[" + std::to_string(i) + "]", "not a finite position and yaw");
  }
  // An empty route is no fault, unlike an empty checkpoint list.
  for (std::size_t i = 0; i < record.route.size(); ++i) {
    const RoutePointRecord& p = record.route[i];
    if (!Finite(p.position)) fault("route[" + std::to_string(i) + "]", "not a finite position");
    // Indices in messages count from 0, while the level counts from 1: the second passenger of the
    // first point is "route[0].passengers[1]".
    for (std::size_t j = 0; j < p.passengers.size(); ++j)
      if (!Finite(p.passengers[j]))
        fault("route[" + std::to_string(i) + "].passengers[" + std::to_string(j) + "]", "not a finite position");
  }
  return errors;
}

}  // namespace Vesk
