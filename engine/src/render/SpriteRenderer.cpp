/*
 * Tracks enabled sprite renderers in a shared registry and derives a sprite's world rectangle from
 * its size, its pivot and the transform's position and scale.
 */
#include "engine/render/SpriteRenderer.h"

#include "Registry.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
detail::Registry<SpriteRenderer>& Renderers() {
  static detail::Registry<SpriteRenderer> registry;
  return registry;
}
}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return Renderers().items(); }
void SpriteRenderer::OnEnable() { Renderers().Add(this, m_registryIndex); }
void SpriteRenderer::OnDisable() { Renderers().Remove(m_registryIndex); }

Vector2 SpriteRenderer::size() const {
  if (!sprite || sprite->pixelsPerUnit <= 0.0f) return {};
  Vector3 s = transform().lossyScale();
  Vector2 base = sprite->size();
  // A mirrored sprite has negative scale; the absolute value keeps its extent from flipping sign.
  return {base.x * Mathf::Abs(s.x), base.y * Mathf::Abs(s.y)};
}

Vector3 SpriteRenderer::boundsMin() const {
  if (!sprite) return transform().position();
  Vector2 sz = size();
  Vector3 p = transform().position();
  // The pivot is a fraction of the size: 0.25 on a sprite 4 wide at x = 10 gives 9 here and 13 in
  // boundsMax().
  return {p.x - sprite->pivot.x * sz.x, p.y - sprite->pivot.y * sz.y, p.z};
}

Vector3 SpriteRenderer::boundsMax() const {
  if (!sprite) return transform().position();
  Vector2 sz = size();
  Vector3 p = transform().position();
  return {p.x + (1.0f - sprite->pivot.x) * sz.x, p.y + (1.0f - sprite->pivot.y) * sz.y, p.z};
}

}  // namespace engine
