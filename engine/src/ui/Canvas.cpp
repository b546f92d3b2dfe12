/*
 * Gives the scale from reference units to window pixels and enters the canvas in the UI registry:
 * a part slot from Awake to OnDestroy, the layout list while enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Vector2 Canvas::ReferenceFor(int width, int height, bool followsShape) {
  return followsShape && IsPortrait(width, height) ? kPortraitResolution : kReferenceResolution;
}

float Canvas::ScaleFactor(int width, int height, bool followsShape) {
  const Vector2 ref = ReferenceFor(width, height, followsShape);
  // The smaller ratio wins so the reference area fits: 1000 by 500 in a 2000 by 750 window gives
  // 1.5.
  return std::min(static_cast<float>(std::max(width, 1)) / ref.x, static_cast<float>(std::max(height, 1)) / ref.y);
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
