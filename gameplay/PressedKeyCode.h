#pragma once

#include <cstdint>

namespace Vesk {

/// The eight flight commands; the value of each is its index in `ControlPanel::keyCodes`.
enum class PressedKeyCode : std::int32_t {
  SpeedUpPressed = 0,
  SpeedDownPressed = 1,
  ForwardPressed = 2,
  BackPressed = 3,
  LeftPressed = 4,
  RightPressed = 5,
  TurnLeftPressed = 6,
  TurnRightPressed = 7,
};

}  // namespace Vesk
