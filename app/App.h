#pragma once

#include <string>

#include "CommandLine.h"

namespace engine {
class Engine;
}

namespace skyfare {

/// The game's scenes on `engine`: the build list (Consent, Menu, GamePlay) and the extra scenes.
void RegisterScenes(engine::Engine& engine);

/// Runs the game as the options say and returns the process exit code: 0 done, 1 a failed
/// script check or a window that cannot open, 2 a bad scene name or a script that cannot be read.
int RunApp(const AppOptions& options);

/// The scenes `--scene` opens, for --help: the build list first, then the scenes outside it.
std::string SceneHelp();

}  // namespace skyfare
