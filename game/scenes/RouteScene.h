#pragma once

namespace Vesk {

/// The route scene's name, as `--scene` takes it.
inline constexpr const char* kRouteSceneName = "Route";

/// The test-drive ground with a passenger route on its road: two levels built from their
/// records (level 1 with the tutorial list), the riders and the arrow on the bike, the stop fade,
/// the appreciation and tutorial panels, the objective and the countdown. The saved
/// "CurrentLevel" picks the level.
void BuildRouteScene();

/// Makes the scene loadable by name without adding it to the build list.
void RegisterRouteScene();

}  // namespace Vesk
