/*
 * Turns a held pointer into an axis reading in m_current. Press and drag both recompute it through
 * Follow; release and disabling set it to 0, so no input lingers.
 */
#include "engine/ui/VirtualAxis.h"

#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void VirtualAxis::OnEnable() {
  Selectable::OnEnable();
  UiSystem::Get().Register(*this);
}

void VirtualAxis::OnDisable() {
  m_current = 0.0f;
  // Find may yield no UI system, in which case there is nothing to unregister from.
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
  Selectable::OnDisable();
}

void VirtualAxis::OnPointerDown(Vector2 position) { Follow(position); }
void VirtualAxis::OnPointerDrag(Vector2 position) { Follow(position); }
void VirtualAxis::OnPointerUp(Vector2 /*position*/, bool /*over*/) { m_current = 0.0f; }

void VirtualAxis::Follow(Vector2 position) {
  // Limits the reading to -1..1; a negative value reverses the direction.
  const float scale = Mathf::Clamp(value, -1.0f, 1.0f);
  const Rect r = screenRect();
  switch (mode) {
    case Mode::Fixed: m_current = scale; return;
    case Mode::Horizontal:
      // The pad's centre reads 0, its edges -1 and 1; the pointer may leave the pad while held.
      m_current = r.width > 0.0f
                      ? Mathf::Clamp((position.x - r.center().x) / (r.width * 0.5f), -1.0f, 1.0f) * scale
                      : 0.0f;
      return;
    case Mode::Vertical:
      // With height 200, value 0.5 and y 50 above the centre's, this gives 50 / 100 * 0.5 = 0.25.
      m_current = r.height > 0.0f
                      ? Mathf::Clamp((position.y - r.center().y) / (r.height * 0.5f), -1.0f, 1.0f) * scale
                      : 0.0f;
      return;
  }
}

}  // namespace engine
