#pragma once

#include "engine/core/Component.h"

namespace Vesk {

/// Spins its object about its own up axis at -5 x `speed` degrees per second of scaled time.
class HoverBikeRotation : public engine::Behaviour {
 public:
  float speed = 5.0f;

  void Update() override;
};

}  // namespace Vesk
