#pragma once

#include <array>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/input/KeyCode.h"
#include "gameplay/PressedKeyCode.h"

namespace Vesk {

/// Turns the held flight keys into a list of commands every physics step.
class ControlPanel : public engine::Behaviour {
 public:
  static constexpr int kKeyCount = 8;

  engine::KeyCode SpeedUp = engine::KeyCode::Space;
  engine::KeyCode SpeedDown = engine::KeyCode::C;
  engine::KeyCode Forward = engine::KeyCode::W;
  engine::KeyCode Back = engine::KeyCode::S;
  engine::KeyCode Left = engine::KeyCode::A;
  engine::KeyCode Right = engine::KeyCode::D;
  engine::KeyCode TurnLeft = engine::KeyCode::Q;
  engine::KeyCode TurnRight = engine::KeyCode::E;

  /// The bindings above in command order, captured when the component is created: the index
  /// of a key is its `PressedKeyCode` value. Bindings changed later are not seen.
  std::array<engine::KeyCode, kKeyCount> keyCodes{};

  /// Raised every physics step while anyone listens, with an empty list when nothing is held.
  /// The list is only valid during the call.
  engine::Event<std::span<const PressedKeyCode>> KeyPressed;

  ControlPanel() = default;
  /// The copy keeps the bindings but not the listeners: those belong to the original's bike.
  ControlPanel(const ControlPanel& other);

  void Awake() override;
  void FixedUpdate() override;

 private:
  std::array<PressedKeyCode, kKeyCount> m_pressed{};
};

}  // namespace Vesk
