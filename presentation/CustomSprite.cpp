/*
 * Measures the sprite in pixels every frame and scales the object to a wanted pixel size. ScaleTo
 * divides by the size stored by the last Update.
 */
#include "presentation/CustomSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"

namespace Vesk {

void CustomSprite::Start() { _sp = GetComponent<engine::SpriteRenderer>(); }

void CustomSprite::Update() {
  const engine::Vector2 pixels = MeasuredPixels();
  s_width = pixels.x;
  s_height = pixels.y;
}

engine::Vector2 CustomSprite::MeasuredPixels() const {
  // Before Start has filled _sp, the renderer is looked up directly.
  const engine::SpriteRenderer* renderer = _sp ? _sp.get() : GetComponent<engine::SpriteRenderer>();
  if (!renderer || !renderer->sprite) return {};
  const engine::Vector2 size = renderer->sprite->size();
  return {size.x * pixel_per_unit, size.y * pixel_per_unit};
}

void CustomSprite::ScaleTo(float x, float y) {
  // A zero size would divide by zero, so the scale stays as it is.
  if (s_width == 0.0f || s_height == 0.0f) return;
  // A 200 by 100 sprite scaled to 100 by 50 gets 0.5 on both axes.
  transform().SetLocalScale({x / s_width, y / s_height, 1.0f});
}

void CustomSprite::PixelPerfect() {
  const engine::Vector2 pixels = MeasuredPixels();
  height = pixels.y;
  width = pixels.x;
  customPixelVector = {width, height};
  ScaleTo(width, height);
}

void CustomSprite::CustomPixel() { ScaleTo(customPixelVector.x, customPixelVector.y); }

}  // namespace Vesk
