#pragma once

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine::detail {

/// Runs game code called from the UI (listeners, pointer handlers): an exception is logged with
/// the component and object it came through, and the frame goes on.
template <class F>
void InvokeLogged(const char* what, const Component& owner, F&& call) {
  // The call may destroy its owner; the names are looked up only if it throws.
  Ref<const Component> alive(&owner);
  auto where = [&alive] {
    const Component* c = alive.get();
    return c ? c->TypeName() + " on '" + c->gameObject().name + "'" : std::string("a destroyed component");
  };
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + what + " of " + where() + ": " + e.what());
  } catch (...) {
    Log::Error(std::string("Unknown exception in ") + what + " of " + where());
  }
}

/// An error reporter for listener lists: logs each listener's exception with the component and
/// object the list belongs to (looked up only when needed, since a listener may destroy them).
inline auto ListenerErrors(const char* what, const Component& owner) {
  return [what, alive = Ref<const Component>(&owner)](const char* error) {
    const Component* c = alive.get();
    std::string where = c ? c->TypeName() + " on '" + c->gameObject().name + "'" : std::string("a destroyed component");
    Log::Error(std::string("Exception in ") + what + " of " + where + ": " + error);
  };
}

}  // namespace engine::detail
