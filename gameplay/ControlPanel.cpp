/*
 * Polls eight keys each physics step and passes the held ones to listeners as commands, in binding
 * order.
 */
#include "gameplay/ControlPanel.h"

#include "engine/input/Input.h"

namespace Vesk {

ControlPanel::ControlPanel(const ControlPanel& other)
    : engine::Behaviour(other),
      SpeedUp(other.SpeedUp),
      SpeedDown(other.SpeedDown),
      Forward(other.Forward),
      Back(other.Back),
      Left(other.Left),
      Right(other.Right),
      TurnLeft(other.TurnLeft),
      TurnRight(other.TurnRight),
      keyCodes(other.keyCodes) {}

void ControlPanel::Awake() {
  // This order must follow the PressedKeyCode values, because FixedUpdate casts a key's index
  // straight to its command.
  keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
}

void ControlPanel::FixedUpdate() {
  std::size_t count = 0;
  for (int i = 0; i < kKeyCount; ++i)
    if (engine::Input::GetKey(keyCodes[static_cast<std::size_t>(i)]))
      m_pressed[count++] = static_cast<PressedKeyCode>(i);
  if (!KeyPressed.Empty()) KeyPressed.Invoke(std::span<const PressedKeyCode>(m_pressed.data(), count));
}

}  // namespace Vesk
