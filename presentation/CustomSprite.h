#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/SpriteRenderer.h"

namespace Vesk {

/// Sizes the sprite of its object's renderer in pixels: at the sprite's natural size, or at a
/// requested width and height. The natural size is the sprite's unscaled size times
/// `pixel_per_unit`, measured every frame.
class CustomSprite : public engine::Behaviour {
 public:
  CustomSprite() = default;
  CustomSprite(const CustomSprite&) = default;

  /// Natural size in pixels, recorded by `PixelPerfect`.
  float width = 0.0f;
  float height = 0.0f;
  /// Requested size in pixels (x width, y height).
  engine::Vector2 customPixelVector;
  float pixel_per_unit = 100.0f;
  engine::Ref<engine::SpriteRenderer> _sp;
  /// The current sprite's natural size in pixels, as of the last frame.
  float s_width = 0.0f;
  float s_height = 0.0f;

  /// Scales the object so the sprite shows at its natural pixel size.
  void PixelPerfect();
  /// Scales the object so the sprite shows at `customPixelVector` pixels.
  void CustomPixel();

  void Start() override;
  void Update() override;

 private:
  /// The natural size of the sprite shown now, in pixels; zero without one.
  engine::Vector2 MeasuredPixels() const;
  /// x / s_width and y / s_height on the local scale. Nothing is measured yet (no sprite, or
  /// before the first frame) when either is 0: the scale is then left as it is rather than
  /// becoming infinite.
  void ScaleTo(float x, float y);
};

}  // namespace Vesk
