#pragma once

#include <SDL2/SDL.h>

#include "engine/input/KeyCode.h"

namespace engine::detail {

/// The engine key at a physical key position (scancodes, so WASD stays put on any layout);
/// KeyCode::None for keys the engine does not name.
KeyCode KeyFromScancode(SDL_Scancode scancode);

/// The key a game controller button stands for; KeyCode::None for unmapped buttons.
KeyCode KeyFromControllerButton(SDL_GameControllerButton button);

}  // namespace engine::detail
