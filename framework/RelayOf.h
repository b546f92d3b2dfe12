#pragma once

#include "engine/core/GameObject.h"

namespace Vesk::detail {

/// The relay of class `Relay` on the object that owns `col`, added when there is none.
template <class Relay>
Relay& RelayOf(engine::Component& col) {
  engine::GameObject& go = col.gameObject();
  if (auto* relay = go.GetComponent<Relay>()) return *relay;
  // The platform hides relays from its editor view; there is no such view here.
  return go.AddComponent<Relay>();
}

}  // namespace Vesk::detail
