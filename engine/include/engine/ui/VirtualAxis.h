#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

/// An on-screen control that drives an input axis while the pointer presses it: a fixed
/// `value` (a "left" button gives Horizontal -1), or, as a slider pad, the pointer's place
/// across the control mapped to -1..1. Input reads it from the frame after the press.
class VirtualAxis final : public Selectable {
 public:
  enum class Mode : std::uint8_t { Fixed, Horizontal, Vertical };

  VirtualAxis() = default;
  VirtualAxis(std::string axisName, float v) : axis(std::move(axisName)), value(v) {}

  std::string axis = "Horizontal";
  float value = 1.0f;
  Mode mode = Mode::Fixed;

  /// What the axis reads from this control now; 0 while it is not pressed.
  float current() const { return m_current; }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnPointerDown(Vector2 position) override;
  void OnPointerDrag(Vector2 position) override;
  void OnPointerUp(Vector2 position, bool over) override;
  void OnPressCancelled() override { m_current = 0.0f; }

 private:
  void Follow(Vector2 position);
  float m_current = 0.0f;
};

}  // namespace engine
