#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <bitset>
#include <vector>

#include "engine/input/Input.h"

namespace engine::detail {

/// Keyboard, mouse, touch and game controllers from SDL events, as one input source. A key or
/// button that goes down and up between two polls still reads as held for one frame. Controller
/// mappings come from SDL's database plus SDL_GAMECONTROLLERCONFIG, which SDL reads at start-up.
class SdlInput final : public InputSource {
 public:
  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// `height` is the window height in pixels, for the bottom-left pointer origin.
  void HandleEvent(const SDL_Event& event, int width, int height);
  void Poll(InputFrame& frame) override;
  /// Everything up (focus lost).
  void ReleaseAll();
  int controllerCount() const { return static_cast<int>(m_controllers.size()); }

  /// Stick values inside this radius read as 0; beyond it they are rescaled to 0..1.
  static constexpr float kDeadZone = 0.2f;
  /// Stick value (-1..1 after the dead zone) from SDL's raw axis.
  static float StickValue(Sint16 raw);

 private:
  struct Controller {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    float x = 0.0f, y = 0.0f;
    std::bitset<kKeyCount> held;
  };
  void SetKey(KeyCode key, bool down);
  void SetButton(int button, bool down);
  Controller* Find(SDL_JoystickID id);

  std::bitset<kKeyCount> m_held;
  std::bitset<kKeyCount> m_pressed;
  std::array<bool, 3> m_buttons{};
  std::array<bool, 3> m_buttonPressed{};
  bool m_hasPointer = false;
  Vector2 m_pointer;
  SDL_FingerID m_finger = 0;
  bool m_fingerDown = false;
  std::vector<Controller> m_controllers;
};

}  // namespace engine::detail
