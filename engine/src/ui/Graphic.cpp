/*
 * Enters itself in its object's part slot, where the first graphic wins, and returns its laid-out
 * rectangle only while the latest layout set it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Graphic::Awake() {
  UiSystem::Parts& parts = UiSystem::Get().PartsOf(gameObject());
  if (!parts.graphic) parts.graphic = this;
}

void Graphic::OnDestroy() {
  if (UiSystem* ui = UiSystem::Find()) ui->DropPart(*this);
}

Rect Graphic::screenRect() const { return UiSystem::IsCurrentLayout(m_layoutStamp) ? m_screenRect : Rect(); }

}  // namespace engine
