/*
 * Translates SDL key positions and controller buttons into engine key codes by fixed rules,
 * without any state. Whatever is not listed gives KeyCode::None, which SdlInput ignores. Several
 * inputs may share one code, as Return and keypad Enter do.
 */
#include "SdlKeyMap.h"

namespace engine::detail {

KeyCode KeyFromScancode(SDL_Scancode s) {
  // Needs the engine's letters, digits 1 to 9 and function keys to run in the same unbroken order
  // as SDL's. The scancode for C lies 2 after A, so it becomes KeyCode::A + 2.
  auto offset = [](KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); };
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return offset(KeyCode::A, s - SDL_SCANCODE_A);
  // SDL orders the digit row 1..9 then 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return offset(KeyCode::Alpha1, s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return KeyCode::Alpha0;
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return offset(KeyCode::F1, s - SDL_SCANCODE_F1);
  // Keys outside the runs above are matched one by one; keypad digits are not among them and give
  // None.
  switch (s) {
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's back button
    default: return KeyCode::None;
  }
}

// Buttons become keyboard keys, so code that reads keys also responds to a controller. SdlInput
// holds them per controller, so letting go of A does not release a Space held on the keyboard. B
// and Start both give Escape and share one held bit on their controller.
KeyCode KeyFromControllerButton(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::K;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::C;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::Q;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::R;  // puts the bike back on its cushion
    default: return KeyCode::None;
  }
}

}  // namespace engine::detail
