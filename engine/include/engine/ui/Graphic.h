#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

/// Something a canvas draws: the base of Image and Text.
class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  /// Takes part in pointer hit-testing. A target with no control above it blocks the pointer
  /// (a panel's background keeps clicks off the buttons beneath it).
  bool raycastTarget = true;

  /// Window pixels from the UI system's latest layout; empty if not laid out.
  Rect screenRect() const;
  /// The colour as drawn: `color` times the tint of the control that uses this as its target.
  Color drawColor() const { return color * m_tint; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other) : Behaviour(other), color(other.color), raycastTarget(other.raycastTarget) {}

  /// Appends what this element draws inside `rect` (window pixels).
  virtual void AddTo(UiDrawList& list, const Rect& rect, const Rect& clip, float fontScale) const = 0;

 private:
  friend class UiSystem;
  friend class Selectable;
  Color m_tint = Color::White();
  Rect m_screenRect;
  std::uint64_t m_layoutStamp = 0;
};

}  // namespace engine
