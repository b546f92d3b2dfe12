/*
 * Keeps one value from 0 to 1 and shows it as the handle's anchors and the content's scroll
 * position. Pointer presses and drags become values in FollowPointer and go through SetValue,
 * which applies them before telling listeners.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "core/GuardedCall.h"
#include "engine/math/Mathf.h"

namespace engine {

void Scrollbar::SetValue(float v) {
  v = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
  const bool changed = v != m_value;
  m_value = v;
  // Runs even for an unchanged value, so the handle and content are placed again; listeners hear
  // only real changes.
  Apply();
  if (!changed) return;
  const UiEvent<float>& listeners = onValueChanged;
  listeners.InvokeEach(detail::ListenerErrors("a value listener", *this), v);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  Apply();
}

void Scrollbar::Apply() {
  const int axis = direction == Direction::LeftToRight ? 0 : 1;
  if (RectTransform* c = content.get()) c->SetScroll(axis, m_value);
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  const float length = Mathf::Clamp01(size);
  // Value 0 puts the handle at the bar's start: the left end, or the top.
  float start = m_value * (1.0f - length);
  if (axis == 0) {
    handle->anchorMin = {start, 0.0f};
    handle->anchorMax = {start + length, 1.0f};
  } else {
    // Anchors count from the bottom, so the offset is flipped: with size 0.25, value 0 spans 0.75
    // to 1 and value 1 spans 0 to 0.25.
    start = 1.0f - start - length;
    handle->anchorMin = {0.0f, start};
    handle->anchorMax = {1.0f, start + length};
  }
  handle->sizeDelta = {0.0f, 0.0f};
  handle->anchoredPosition = {0.0f, 0.0f};
}

void Scrollbar::OnPointerDown(Vector2 position) { FollowPointer(position); }
void Scrollbar::OnPointerDrag(Vector2 position) { FollowPointer(position); }

void Scrollbar::FollowPointer(Vector2 position) {
  const Rect bar = screenRect();
  const bool horizontal = direction == Direction::LeftToRight;
  const float extent = horizontal ? bar.width : bar.height;
  const float handle = Mathf::Clamp01(size) * extent;
  const float travel = extent - handle;
  // A handle that fills the bar, or a bar without a current layout, has no travel to divide by.
  if (!(travel > 0.0f)) return;
  // The handle's centre follows the pointer.
  const float along = horizontal ? position.x - bar.x : bar.yMax() - position.y;
  // On a 200 wide bar with size 0.25 the handle is 50 and the travel 150, so a pointer 100 along
  // gives (100 - 25) / 150 = 0.5.
  SetValue((along - handle * 0.5f) / travel);
}

}  // namespace engine
