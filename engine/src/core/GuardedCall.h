#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::detail {

/// "<Type> on '<object>'", or `absent` when the component is gone (game code may destroy its
/// own object before it throws).
std::string DescribeComponent(const Component* component, std::string_view absent = "a destroyed component");

/// From inside a catch block: logs "Exception in <what> of <Type> on '<object>': <message>" for
/// the exception being handled, or "Exception in <what>: <message>" with no component.
void LogCaughtException(std::string_view what, const Component* component);
void LogCaughtException(std::string_view what);
/// The same line for an exception already caught elsewhere (an event's handler list).
void LogException(std::string_view what, const Component* component, std::string_view message);

/// Runs game code for the engine: an exception escaping `call` is logged with `what` (the hook,
/// a listener, a sequence) and the component and object it came through, and the caller goes on.
/// Returns false when it threw.
template <class F>
bool GuardedCall(std::string_view what, const Component& owner, F&& call) {
  // The call may destroy its owner; its names are looked up only if it throws.
  const Ref<const Component> alive(&owner);
  try {
    call();
    return true;
  } catch (...) {
    LogCaughtException(what, alive.get());
    return false;
  }
}

/// The error reporter for a listener list (Event::InvokeEach): each listener's exception is logged
/// as above with the component that owns the list, looked up only when needed.
inline auto ListenerErrors(const char* what, const Component& owner) {
  return [what, alive = Ref<const Component>(&owner)](const char* error) {
    LogException(what, alive.get(), error);
  };
}

}  // namespace engine::detail
