#pragma once

#include "engine/physics/Collider.h"
#include "framework/RiloTrigger.h"

namespace Vesk {

/// Registers callbacks for the trigger contacts of any collider's object, through the object's
/// single `RiloTrigger` (added on first use). A registration replaces the phase's callback, whichever
/// collider of the object it came through; an absent callback clears the phase.
class TarnTrigger {
 public:
  TarnTrigger() = delete;

  static void OnTriggerEnter(engine::Collider& col, RiloTrigger::Callback trigger);
  static void OnTriggerStay(engine::Collider& col, RiloTrigger::Callback trigger);
  static void OnTriggerExit(engine::Collider& col, RiloTrigger::Callback trigger);
};

}  // namespace Vesk
