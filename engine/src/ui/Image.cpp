#include "engine/ui/Image.h"

namespace engine {

void Image::AddTo(UiDrawList& list, const Rect& rect, const Rect& clip, float /*fontScale*/) const {
  Color c = drawColor();
  if (c.a <= 0.0f) return;
  const Texture* texture = sprite ? sprite->texture.get() : nullptr;
  list.AddQuad(rect, c, texture, clip);
  if (texture) {
    // The sprite's rectangle as a fraction of its texture.
    const auto tw = static_cast<float>(texture->width());
    const auto th = static_cast<float>(texture->height());
    list.items.back().uv =
        Rect(sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th);
  }
}

}  // namespace engine
