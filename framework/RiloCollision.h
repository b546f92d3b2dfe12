#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace Vesk {

/// Hands the solid contacts of its object to plain callbacks, one per phase. All colliders of
/// the object share it; `TarnCollision` adds it and fills its fields.
class RiloCollision : public engine::Behaviour {
 public:
  /// Takes the engine's record of the contact, passed on untouched.
  using Callback = engine::Delegate<void(const engine::Collision&)>;

  /// Each holds one callback or none; a registration replaces it.
  Callback enter;
  Callback stay;
  Callback exit;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace Vesk
