#pragma once

#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/city/CityLayout.h"
#include "game/city/CityPlan.h"
#include "game/levels/CityLevels.h"

namespace skyfare::test {

/// A camera placed in the game's city.
struct CityView {
  engine::Vector3 position;
  engine::Quaternion rotation;
  bool street;  // at a rider's height; else from the air
};

/// The busiest level seen from its start and each stop but the last, towards the next: at a
/// rider's height down the street, and from 60 m up looking down the way at the roofs.
inline std::vector<CityView> Level15Views() {
  const auto levels = Vesk::LoadCityLevels(Vesk::CityPlan::Generate(Vesk::LoadCityLayout()));
  std::vector<CityView> views;
  if (levels.size() < 15) return views;
  std::vector<engine::Vector3> stops{levels[14].startPoint};
  for (const auto& point : levels[14].route) stops.push_back(point.position);
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const engine::Vector3 from = stops[i], to = stops[i + 1];
    const float yaw = std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
    views.push_back({from + engine::Vector3(0, 2.5f, 0), engine::Quaternion::Euler(5.0f, yaw, 0.0f), true});
    views.push_back(
        {from + engine::Vector3(0, 60.0f, 0), engine::Quaternion::Euler(25.0f, yaw, 0.0f), false});
  }
  return views;
}

}  // namespace skyfare::test
