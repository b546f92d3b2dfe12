#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct PointerEventData {
  Vector2 position;       // window pixels, origin bottom-left
  Vector2 delta;          // since the previous event of this press
  Vector3 worldPosition;  // the pointer on the plane of the pressed collider
};

/// Implemented by components that want pointer presses on a BoxCollider2D of their object:
/// down when a press begins over the collider, drag once a frame while it is held (wherever
/// the pointer goes), up when it ends. Derive a component from this as well as from Behaviour.
class PointerHandler2D {
 public:
  virtual ~PointerHandler2D() = default;
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  virtual void OnDrag(const PointerEventData& /*event*/) {}
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
};

}  // namespace engine
