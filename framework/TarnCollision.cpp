/*
 * Each call looks up the relay afresh and moves the callback into one slot, so the other two
 * phases keep theirs.
 */
#include "framework/TarnCollision.h"

#include "framework/RelayOf.h"

namespace Vesk {

void TarnCollision::OnCollisionEnter(engine::Collider& col, RiloCollision::Callback trigger) {
  detail::RelayOf<RiloCollision>(col).enter = std::move(trigger);
}

void TarnCollision::OnCollisionStay(engine::Collider& col, RiloCollision::Callback trigger) {
  detail::RelayOf<RiloCollision>(col).stay = std::move(trigger);
}

void TarnCollision::OnCollisionExit(engine::Collider& col, RiloCollision::Callback trigger) {
  // The relay holds the callback, so nothing is kept here.
  detail::RelayOf<RiloCollision>(col).exit = std::move(trigger);
}

}  // namespace Vesk
