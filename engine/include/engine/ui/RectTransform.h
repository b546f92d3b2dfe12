#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

/// The rectangle of a UI element relative to its parent's: the anchors are fractions of the
/// parent rectangle, `sizeDelta` is added to the anchors' span and `anchoredPosition` moves the
/// pivot away from the anchors' reference point. Lengths are reference units (1280x720 canvas).
/// An element without one fills its parent's rectangle.
class RectTransform final : public Component {
 public:
  /// Anchors, pivot, size and offset: one way to place the element in its parent.
  struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition;
  };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  /// 0..1 within the element's own rectangle.
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 anchoredPosition;
  /// Where the element goes when its canvas is laid out for a tall window (`Canvas::followsShape`
  /// in a window taller than wide); none: the fields above place it in every window.
  std::optional<Placement> portrait;

  /// Fills the parent: anchors 0..1, no size change, no offset.
  void Stretch();
  /// A fixed-size rectangle anchored (and pivoted) at one point of the parent.
  void Place(Vector2 anchor, Vector2 position, Vector2 size);

  /// The rectangle inside `parent`, with `scale` units of `parent` per reference unit; `tall`
  /// takes the portrait placement when there is one.
  Rect Compute(const Rect& parent, float scale, bool tall = false) const;

  /// Window pixels, origin bottom-left, from the UI system's latest layout; empty if the
  /// element was not laid out (inactive, or under no canvas).
  Rect screenRect() const;

  /// Scrolls this element within its parent along `axis` (0 x, 1 y): 0 shows its start (left or
  /// top edge against the parent's), 1 its end. Set by a Scrollbar; a negative axis turns it off.
  void SetScroll(int axis, float value);

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class UiSystem;
  Rect m_screenRect;
  std::uint64_t m_layoutStamp = 0;
  float m_scrollValue = 0.0f;
  std::int8_t m_scrollAxis = -1;
};

}  // namespace engine
