#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandler2D.h"

namespace Vesk {

/// Lets the player drag its object with the pointer (a press that began on the object's
/// `BoxCollider2D`), optionally kept inside limits of its parent's space: the drag sets the world
/// position and every frame the clamp pulls it back, so the object stops at the edges while the
/// pointer moves on.
class UIDragObject : public engine::Behaviour, public engine::PointerHandler2D {
 public:
  enum class ClampType : std::int32_t { X = 0, Y = 1, XY = 2 };

  UIDragObject() = default;
  UIDragObject(const UIDragObject&) = default;

  bool UseOffset = false;
  /// World units between the pointer and the object.
  engine::Vector2 offset;
  bool isClamped = false;
  ClampType clampType = ClampType::X;
  float Min_X = 0.0f;
  float Max_X = 0.0f;
  float Min_Y = 0.0f;
  float Max_Y = 0.0f;

  void OnDrag(const engine::PointerEventData& event) override;
  /// The clamp; it also puts the object at local depth 0.
  void Update() override;
};

}  // namespace Vesk
