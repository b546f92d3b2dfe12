#pragma once

#include "engine/physics/Collider.h"
#include "framework/RiloCollision.h"

namespace Vesk {

/// Registers callbacks for the solid contacts of any collider's object, through the object's
/// single `RiloCollision` (added on first use). A registration replaces the phase's callback,
/// whichever collider of the object it came through; an absent callback clears the phase.
class TarnCollision {
 public:
  TarnCollision() = delete;

  static void OnCollisionEnter(engine::Collider& col, RiloCollision::Callback trigger);
  static void OnCollisionStay(engine::Collider& col, RiloCollision::Callback trigger);
  static void OnCollisionExit(engine::Collider& col, RiloCollision::Callback trigger);
};

}  // namespace Vesk
