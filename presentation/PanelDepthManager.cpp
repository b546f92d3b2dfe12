#include "presentation/PanelDepthManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace Vesk {

namespace {

// Sums and products saturate: an order near the integer limits stays at the limit instead of
// wrapping round to the far end of the draw order.
std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void PanelDepthManager::Start() {
  if (inHundreds) {
    SpriteRenderer_Depth_Offset = Saturate(std::int64_t{SpriteRenderer_Depth_Offset} * 100);
    Canvas_Depth_Offset = Saturate(std::int64_t{Canvas_Depth_Offset} * 100);
  }
  for (engine::SpriteRenderer* r : GetComponentsInChildren<engine::SpriteRenderer>(true))
    r->sortingOrder = Saturate(std::int64_t{r->sortingOrder} + SpriteRenderer_Depth_Offset);
  for (engine::Canvas* c : GetComponentsInChildren<engine::Canvas>(true))
    c->sortingOrder = Saturate(std::int64_t{c->sortingOrder} + Canvas_Depth_Offset);
}

}  // namespace Vesk
