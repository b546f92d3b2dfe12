/*
 * Each engine hook invokes its own event and nothing else.
 */
#include "framework/OnEvent.h"

namespace Vesk {

void OnEvent::Start() { start.Invoke(); }

void OnEvent::OnEnable() { onEnable.Invoke(); }

void OnEvent::OnDisable() { onDisable.Invoke(); }

}  // namespace Vesk
