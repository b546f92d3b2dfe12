#pragma once

#include <memory>

#include "game/city/CityPlan.h"

namespace Vesk {

/// How far the city's cameras see; the fog has hidden everything before it.
inline constexpr float kCityFarClip = 1500.0f;

/// The city of the layout file under its sky: fog, sun, streets, blocks and props. The plan
/// stays with whoever drives on it (the autopilot plans over its roads).
std::shared_ptr<const CityPlan> BuildCityWorld();
/// The same with another layout (benchmarks grow the city with it).
std::shared_ptr<const CityPlan> BuildCityWorld(const CityLayout& layout);

/// The city to look around in, with the bike and a pick-up and drop-off, but no level (--scene City).
void BuildCityScene();
void RegisterCityScene();

}  // namespace Vesk
