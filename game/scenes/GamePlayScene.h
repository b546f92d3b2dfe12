#pragma once

namespace Vesk {

/// The game's level scene: the city, the fifteen levels of the levels file, the vehicles of the
/// store (the saved choice rides), the level flow with its panels, the ride HUD and the controls.
/// `--autopilot` adds its driver here.
void BuildGamePlayScene();

/// Puts the gameplay scene in the build list under its shared name.
void RegisterGamePlayScene();

}  // namespace Vesk
