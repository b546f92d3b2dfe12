/*
 * Base for controls that take the pointer: it registers while enabled, so the UI system can find
 * it and choose its state, and it shows that state as a tint on the target graphic.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Only the settings are copied; state, rectangle and layout stamp belong to the original's place
// on screen.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      interactable(other.interactable),
      targetGraphic(other.targetGraphic),
      colors(other.colors) {}

void Selectable::Awake() {
  UiSystem::Parts& parts = UiSystem::Get().PartsOf(gameObject());
  if (!parts.selectable) parts.selectable = this;
}

void Selectable::OnDestroy() {
  if (UiSystem* ui = UiSystem::Find()) ui->DropPart(*this);
}

void Selectable::OnEnable() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  UiSystem::Get().Register(*this);
}

void Selectable::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
  // Once unregistered, the control gets no more states from ApplyTints, so a pressed or
  // highlighted tint would stay on the graphic.
  ApplyState(State::Normal);
}

Rect Selectable::screenRect() const {
  return UiSystem::IsCurrentLayout(m_layoutStamp) ? m_screenRect : Rect();
}

void Selectable::ApplyState(State s) {
  m_state = s;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (s) {
    case State::Normal: g->m_tint = colors.normalColor; break;
    case State::Highlighted: g->m_tint = colors.highlightedColor; break;
    case State::Pressed: g->m_tint = colors.pressedColor; break;
    case State::Disabled: g->m_tint = colors.disabledColor; break;
  }
}

}  // namespace engine
