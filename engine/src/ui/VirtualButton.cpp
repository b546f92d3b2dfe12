/*
 * Keeps m_held true from pointer down to pointer up, even when released elsewhere; disabling
 * clears it too, so a press cannot outlast the button.
 */
#include "engine/ui/VirtualButton.h"

#include "engine/ui/UiSystem.h"

namespace engine {

void VirtualButton::OnEnable() {
  Selectable::OnEnable();
  UiSystem::Get().Register(*this);
}

void VirtualButton::OnDisable() {
  m_held = false;
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
  Selectable::OnDisable();
}

void VirtualButton::OnPointerDown(Vector2 /*position*/) { m_held = true; }

void VirtualButton::OnPointerUp(Vector2 /*position*/, bool /*over*/) { m_held = false; }

}  // namespace engine
