#include "framework/RiloCollision.h"

namespace Vesk {

// An absent callback does nothing; one bound to a destroyed object is skipped.
void RiloCollision::OnCollisionEnter(const engine::Collision& collision) { enter(collision); }

void RiloCollision::OnCollisionStay(const engine::Collision& collision) { stay(collision); }

void RiloCollision::OnCollisionExit(const engine::Collision& collision) { exit(collision); }

}  // namespace Vesk
