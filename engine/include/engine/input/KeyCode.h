/*
 * Gives each key, mouse button and joystick button one number, which the input classes use
 * directly as a bit position in their sets of held keys.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : std::uint16_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Escape, Return, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
  LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  // Must stay last: it equals the number of entries before it, None included, so a bitset of
  // kKeyCount bits has a place for each of them.
  Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

/// "K", "Space", "Escape", "UpArrow", "F3", "Alpha1" or "1"; case-insensitive.
std::optional<KeyCode> ParseKeyCode(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
