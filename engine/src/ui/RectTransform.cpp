/*
 * Works out an element's rectangle from its parent's, using anchors, pivot, size and scroll
 * position. The UI layout finds it through the part slot filled in Awake, calls Compute from
 * parent to child and stores the screen result with a stamp.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void RectTransform::Stretch() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = {0.0f, 0.0f};
  anchoredPosition = {0.0f, 0.0f};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

// With a parent of 800 by 600 at (0, 0), anchors and pivot at 0.5, sizeDelta (100, 50) and scale
// 2, both anchors land on (400, 300) and the result is (300, 250, 200, 100).
Rect RectTransform::Compute(const Rect& parent, float scale, bool tall) const {
  const Placement p = tall && portrait ? *portrait
                                       : Placement{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition};
  const Vector2 lo{parent.x + p.anchorMin.x * parent.width, parent.y + p.anchorMin.y * parent.height};
  const Vector2 hi{parent.x + p.anchorMax.x * parent.width, parent.y + p.anchorMax.y * parent.height};
  const float w = std::max(0.0f, hi.x - lo.x + p.sizeDelta.x * scale);
  const float h = std::max(0.0f, hi.y - lo.y + p.sizeDelta.y * scale);
  // The pivot sits at the anchors' reference point, moved by the anchored position.
  const float px = lo.x + (hi.x - lo.x) * p.pivot.x + p.anchoredPosition.x * scale;
  const float py = lo.y + (hi.y - lo.y) * p.pivot.y + p.anchoredPosition.y * scale;
  Rect r(px - p.pivot.x * w, py - p.pivot.y * h, w, h);
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
    return {parent.x, parent.y, 0.0f, 0.0f};
  // Content larger than its parent slides between its start and its end edge.
  if (m_scrollAxis == 0 && r.width > parent.width) {
    r.x = parent.x + m_scrollValue * (parent.width - r.width);
  } else if (m_scrollAxis == 1 && r.height > parent.height) {
    // y grows upwards, so value 0 lines up the top edges and value 1 the bottom edges: height 300
    // in a parent of 100 at y 0 moves from -200 to 0.
    r.y = parent.yMax() - r.height + m_scrollValue * (r.height - parent.height);
  }
  return r;
}

void RectTransform::Awake() {
  UiSystem::Parts& parts = UiSystem::Get().PartsOf(gameObject());
  if (!parts.rect) parts.rect = this;
}

void RectTransform::OnDestroy() {
  if (UiSystem* ui = UiSystem::Find()) ui->DropPart(*this);
}

Rect RectTransform::screenRect() const {
  return UiSystem::IsCurrentLayout(m_layoutStamp) ? m_screenRect : Rect();
}

void RectTransform::SetScroll(int axis, float value) {
  // An axis other than 0 or 1 turns scrolling off.
  m_scrollAxis = static_cast<std::int8_t>(axis == 0 || axis == 1 ? axis : -1);
  m_scrollValue = std::isfinite(value) ? Mathf::Clamp01(value) : 0.0f;
}

}  // namespace engine
