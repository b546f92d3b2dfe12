#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Vesk {

/// Shifts the draw order of every sprite renderer and canvas under its panel once, when the
/// panel starts, so a panel built with ordinary orders can be stacked above or below others.
/// Objects added under the panel later keep their own orders.
class PanelDepthManager : public engine::Behaviour {
 public:
  PanelDepthManager() = default;
  PanelDepthManager(const PanelDepthManager&) = default;

  std::int32_t SpriteRenderer_Depth_Offset = 0;
  std::int32_t Canvas_Depth_Offset = 0;
  /// Both offsets are given in hundreds (multiplied by 100 at start, in place).
  bool inHundreds = false;

  void Start() override;
};

}  // namespace Vesk
