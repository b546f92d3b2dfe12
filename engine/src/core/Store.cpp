/*
 * Holds one process-wide pointer to a key-value store it does not own; asking for it while null
 * throws.
 */
#include "engine/core/Store.h"

#include <stdexcept>

namespace engine {

namespace {
KeyValueStore* g_current = nullptr;
}  // namespace

void Store::Bind(KeyValueStore* store) { g_current = store; }

bool Store::IsBound() { return g_current != nullptr; }

KeyValueStore& Store::Current() {
  if (!g_current) throw std::logic_error("no saved store is bound");
  return *g_current;
}

}  // namespace engine
