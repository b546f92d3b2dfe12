#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Clips the drawing and the hit-testing of everything under its object to the object's
/// rectangle (a scrolling row's viewport). Disabled, it clips nothing.
class RectMask2D final : public Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
