#pragma once

namespace Vesk {

/// The menu scene: main menu, level selection, settings, vehicle store with its turning showcase,
/// quit confirmation, loading, the daily reward and the rewarded-video prompt, every button bound
/// to its handler and its analytics event, and keyboard and gamepad navigation.
void BuildMenuScene();

}  // namespace Vesk
