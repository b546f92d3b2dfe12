#pragma once

namespace Vesk {

/// A flat ground with kerbs, ramps, a few buildings and two pedestrians, one hover bike with
/// both driving models, a follow camera, the mode switch button and the two on-screen control
/// sets (ground: the two axes; flight: the eight flight keys).
void BuildTestDriveScene();

/// Makes the scene loadable by name (Scenes::TestDrive) without adding it to the build list.
void RegisterTestDriveScene();

}  // namespace Vesk
