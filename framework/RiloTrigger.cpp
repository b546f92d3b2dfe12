#include "framework/RiloTrigger.h"

namespace Vesk {

// An absent callback does nothing; one bound to a destroyed object is skipped.
void RiloTrigger::OnTriggerEnter(engine::Collider& other) { enter(other); }

void RiloTrigger::OnTriggerStay(engine::Collider& other) { stay(other); }

void RiloTrigger::OnTriggerExit(engine::Collider& other) { exit(other); }

}  // namespace Vesk
