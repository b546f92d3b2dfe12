#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Tints of a control's target graphic, multiplied with the graphic's own colour.
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

/// A UI control the pointer can press: the base of Button, Scrollbar and the virtual controls.
/// It receives the press of a hit on any raycast target in its subtree that has no nearer
/// control. A control that is not interactable (or inactive, or disabled) is skipped by
/// hit-testing: the press goes to whatever lies beneath it.
class Selectable : public Behaviour {
 public:
  enum class State : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  /// Tinted by state; the Graphic on the same object when left empty.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  State state() const { return m_state; }
  /// Window pixels from the UI system's latest layout; empty if not laid out.
  Rect screenRect() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);

  // Pointer hooks, in window pixels. `over` says whether the release is still over this control.
  virtual void OnPointerDown(Vector2 /*position*/) {}
  virtual void OnPointerDrag(Vector2 /*position*/) {}
  virtual void OnPointerUp(Vector2 /*position*/, bool /*over*/) {}
  /// Called when the control loses a press without a release (deactivated, scene unloaded).
  virtual void OnPressCancelled() {}

 private:
  friend class UiSystem;
  void ApplyState(State s);
  State m_state = State::Normal;
  Rect m_screenRect;
  std::uint64_t m_layoutStamp = 0;
};

}  // namespace engine
