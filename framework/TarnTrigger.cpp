/*
 * Stores trigger callbacks in a relay type separate from the one for solid contacts, so one object
 * can carry both.
 */
#include "framework/TarnTrigger.h"

#include "framework/RelayOf.h"

namespace Vesk {

void TarnTrigger::OnTriggerEnter(engine::Collider& col, RiloTrigger::Callback trigger) {
  detail::RelayOf<RiloTrigger>(col).enter = std::move(trigger);
}

void TarnTrigger::OnTriggerStay(engine::Collider& col, RiloTrigger::Callback trigger) {
  detail::RelayOf<RiloTrigger>(col).stay = std::move(trigger);
}

void TarnTrigger::OnTriggerExit(engine::Collider& col, RiloTrigger::Callback trigger) {
  // Needs no earlier registration: the lookup adds a missing relay.
  detail::RelayOf<RiloTrigger>(col).exit = std::move(trigger);
}

}  // namespace Vesk
