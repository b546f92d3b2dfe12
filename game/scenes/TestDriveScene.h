#pragma once

namespace Vesk {

/// The test-drive scene's name, as `--scene` takes it.
inline constexpr const char* kTestDriveSceneName = "TestDrive";

/// A flat ground with kerbs, ramps, a few buildings and two pedestrians, one hover bike with
/// both driving models, a follow camera, the mode switch button and the two on-screen control
/// sets (ground: the two axes; flight: the eight flight keys).
void BuildTestDriveScene();

/// Makes the scene loadable by name without adding it to the build list.
void RegisterTestDriveScene();

}  // namespace Vesk
