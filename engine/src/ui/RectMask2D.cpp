/*
 * Holds its object's mask slot from Awake to OnDestroy, unless another mask took it first; the
 * layout walk does the clipping.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void RectMask2D::Awake() {
  UiSystem::Parts& parts = UiSystem::Get().PartsOf(gameObject());
  if (!parts.mask) parts.mask = this;
}

void RectMask2D::OnDestroy() {
  if (UiSystem* ui = UiSystem::Find()) ui->DropPart(*this);
}

}  // namespace engine
