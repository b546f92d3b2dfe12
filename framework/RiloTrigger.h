#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace Vesk {

/// Hands the trigger contacts of its object to plain callbacks, one per phase. All colliders of
/// the object share it; `TarnTrigger` adds it and fills its fields.
class RiloTrigger : public engine::Behaviour {
 public:
  /// Takes the other collider, the one that entered, stays or left.
  using Callback = engine::Delegate<void(engine::Collider&)>;

  /// Each holds one callback or none; a registration replaces it.
  Callback enter;
  Callback stay;
  Callback exit;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Vesk
