/*
 * Turns exceptions caught around game code into single error log lines that name the component and
 * its object where there is one.
 */
#include "core/GuardedCall.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// Call only while an exception is being handled: the bare `throw` rethrows it to learn its type,
// and with none active it ends the process.
std::string CaughtMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

std::string DescribeComponent(const Component* component, std::string_view absent) {
  if (!component) return std::string(absent);
  std::string object = "?";
  // An unattached component keeps the "?" and is described as "Type on '?'".
  try {
    object = component->gameObject().name;
  } catch (const std::logic_error&) {
    // Not attached yet: the type alone says where.
  }
  return component->TypeName() + " on '" + object + "'";
}

void LogCaughtException(std::string_view what) {
  Log::Error("Exception in " + std::string(what) + ": " + CaughtMessage());
}

void LogCaughtException(std::string_view what, const Component* component) {
  LogException(what, component, CaughtMessage());
}

void LogException(std::string_view what, const Component* component, std::string_view message) {
  Log::Error("Exception in " + std::string(what) + " of " + DescribeComponent(component) + ": " +
             std::string(message));
}

}  // namespace engine::detail
