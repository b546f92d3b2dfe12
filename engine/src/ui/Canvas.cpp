#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor(int width, int height) {
  return std::min(static_cast<float>(std::max(width, 1)) / kReferenceResolution.x,
                  static_cast<float>(std::max(height, 1)) / kReferenceResolution.y);
}

void Canvas::Awake() {
  UiSystem::Parts& parts = UiSystem::Get().PartsOf(gameObject());
  if (!parts.canvas) parts.canvas = this;
}

void Canvas::OnDestroy() {
  if (UiSystem* ui = UiSystem::Find()) ui->DropPart(*this);
}

void Canvas::OnEnable() { UiSystem::Get().Register(*this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
}

}  // namespace engine
