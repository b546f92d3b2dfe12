#pragma once

namespace Vesk {

/// The preview scene's name, as `--scene` takes it.
inline constexpr const char* kPanelsPreviewSceneName = "PanelsPreview";

/// The gameplay panels over a plain ground with a few blocks, run by a real level flow on short
/// levels, for looking at the panels. Keys bring up what play would take long to reach:
/// F5 wins the level, F6 runs its time out, F7 shows the appreciation and the first tutorial step,
/// F8 the rating request, F9 starts the scene again.
void BuildPanelsPreviewScene();

/// Makes the scene loadable by name without adding it to the build list.
void RegisterPanelsPreviewScene();

}  // namespace Vesk
