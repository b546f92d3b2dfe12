#pragma once

#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace engine {

/// A rectangle of a texture with a pivot and a pixels-per-unit scale for world sizes.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                  // pixels within the texture
  Vector2 pivot{0.5f, 0.5f};  // 0..1 within rect
  float pixelsPerUnit = 100.0f;
  std::string name;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
  /// Size in world units.
  Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  /// World-space extents around the pivot: min and max corners at z 0.
  Vector3 boundsMin() const { return {-pivot.x * size().x, -pivot.y * size().y, 0.0f}; }
  Vector3 boundsMax() const { return {(1.0f - pivot.x) * size().x, (1.0f - pivot.y) * size().y, 0.0f}; }
};

}  // namespace engine
