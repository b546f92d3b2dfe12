#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Vesk {

/// Entry points of the presentation helpers, reached from the engine's own components.
class ExtensionMethods {
 public:
  /// `CustomSprite::PixelPerfect` of the renderer's object; without an enabled `CustomSprite`
  /// there only the error line "No Custom Sprite Component Found..".
  static void MakePixelPerfect(engine::SpriteRenderer& renderer);
  /// Requests `width` x `height` pixels from the renderer's `CustomSprite` and applies them; the
  /// same error line without one.
  static void MakeCustomPixel(engine::SpriteRenderer& renderer, float width, float height);

  /// Switches every canvas to world space (the interface zooms with the scene), gives `camera`
  /// a `CameraZoom` when it has none, and zooms it to (position.x, position.y) at orthographic
  /// size `value`.
  static void ZoomIn(engine::Camera& camera, engine::Vector3 position, float value);
  /// Switches every canvas to world space and zooms `camera` back home. A camera that was never
  /// zoomed in has nowhere to go back to: a warning, and nothing moves.
  static void ZoomOut(engine::Camera& camera);
};

}  // namespace Vesk
