#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Draws a sprite in the world on the object's xy plane (facing -z), sized by the sprite's
/// pixels per unit and the transform's scale, tinted by `color`. Sprites draw after opaque
/// meshes: lower `sortingOrder` first, then farther first.
class SpriteRenderer final : public Behaviour {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> s, Color c = Color::White())
      : sprite(std::move(s)), color(c) {}
  SpriteRenderer(const SpriteRenderer& other)
      : Behaviour(other),
        sprite(other.sprite),
        color(other.color),
        sortingOrder(other.sortingOrder),
        flipX(other.flipX),
        flipY(other.flipY) {}

  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  /// Sprite size in world units with the transform's scale; zero without a sprite.
  Vector2 size() const;
  /// World-space corners of the sprite's axis-aligned box (ignores rotation).
  Vector3 boundsMin() const;
  Vector3 boundsMax() const;

  static const std::vector<SpriteRenderer*>& all();
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::int32_t m_registryIndex = -1;
};

}  // namespace engine
