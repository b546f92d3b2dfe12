#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A rectangle filled with a sprite tinted by `color`, or with the flat colour when there is no
/// sprite.
class Image final : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c) { color = c; }

  std::shared_ptr<Sprite> sprite;

 protected:
  void AddTo(UiDrawList& list, const Rect& rect, const Rect& clip, float fontScale) const override;
};

}  // namespace engine
