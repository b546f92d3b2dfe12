/*
 * Converts key names to KeyCode values and back through one table indexed by the enum value.
 * ParseKeyCode tries a bare digit, then the short aliases, then the table, ignoring case for
 * words, and returns nullopt when nothing matches.
 */
#include "engine/input/KeyCode.h"
#include "engine/text/Text.h"

#include <array>
#include <string>

namespace engine {

namespace {

// An entry's position is its KeyCode value, so the order here must follow the enum; a misplaced
// name would break both parsing and printing.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Space", "Escape", "Return", "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Mouse0", "Mouse1", "Mouse2", "JoystickButton0",
    "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4", "JoystickButton5",
    "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9"};

}  // namespace

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  // "7" gives Alpha0 + 7, which relies on the ten Alpha values being consecutive.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  static constexpr std::pair<std::string_view, KeyCode> kAliases[] = {
      {"Esc", KeyCode::Escape}, {"Enter", KeyCode::Return}, {"Up", KeyCode::UpArrow},
      {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}};
  for (const auto& [alias, key] : kAliases)
    if (EqualsIgnoreCase(alias, name)) return key;
  // Starts at 1, so "None" is reported as unknown rather than as a key.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace engine
