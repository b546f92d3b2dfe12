#pragma once

#include <string_view>

namespace Vesk {

/// The scene menu framework on its own, as `--scene` takes it.
inline constexpr std::string_view kMenuSampleSceneName = "MenuSample";

/// The four sample menus and an exit popup over a "Root" canvas, with the registry in `Objects`
/// mode, background music and button clicks from the sound manager, and the two effects of the
/// particle manager: the main menu's burst at the origin and the selection menu's trophy.
void BuildMenuSampleScene();

/// Makes the scene loadable by name without adding it to the build list.
void RegisterMenuSampleScene();

}  // namespace Vesk
