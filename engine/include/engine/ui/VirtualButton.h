#pragma once

#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// An on-screen button that holds `key` while the pointer presses it, as a phone's touch
/// controls do. Input reads the key like the keyboard's, from the frame after the press.
class VirtualButton final : public Selectable {
 public:
  VirtualButton() = default;
  explicit VirtualButton(KeyCode k) : key(k) {}

  KeyCode key = KeyCode::None;

  bool isHeld() const { return m_held; }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnPointerDown(Vector2 position) override;
  void OnPointerUp(Vector2 position, bool over) override;
  void OnPressCancelled() override { m_held = false; }

 private:
  bool m_held = false;
};

}  // namespace engine
