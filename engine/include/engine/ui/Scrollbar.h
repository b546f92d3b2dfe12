#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A value 0..1 set by code or by pressing and dragging along the bar. The value scrolls
/// `content` within its parent (0 shows the content's start, 1 its end) and places `handleRect`
/// along the bar.
class Scrollbar final : public Selectable {
 public:
  enum class Direction : std::uint8_t { LeftToRight, TopToBottom };

  Scrollbar() = default;
  Scrollbar(const Scrollbar& other)
      : Selectable(other),
        direction(other.direction),
        size(other.size),
        handleRect(other.handleRect),
        content(other.content),
        onValueChanged(other.onValueChanged.CopyPersistent()),
        m_value(other.m_value) {}

  Direction direction = Direction::LeftToRight;
  /// Length of the handle as a fraction of the bar, 0..1.
  float size = 0.2f;
  Ref<RectTransform> handleRect;
  Ref<RectTransform> content;
  /// Called with the new value whenever it changes.
  UiEvent<float> onValueChanged;

  float value() const { return m_value; }
  /// Clamped to 0..1; NaN is taken as 0. Listeners hear only real changes.
  void SetValue(float v);

  void OnEnable() override;

 protected:
  void OnPointerDown(Vector2 position) override;
  void OnPointerDrag(Vector2 position) override;

 private:
  void Apply();
  void FollowPointer(Vector2 position);
  float m_value = 0.0f;
};

}  // namespace engine
