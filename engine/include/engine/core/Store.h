#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/KeyValueStore.h"

namespace engine {

/// The saved store the game reads and writes, bound by the engine that is running.
class Store {
 public:
  /// nullptr unbinds; the caller keeps ownership and must unbind before destroying the store.
  static void Bind(KeyValueStore* store);
  static bool IsBound();
  /// Throws std::logic_error when no store is bound.
  static KeyValueStore& Current();

  static int GetInt(std::string_view key, int defaultValue = 0) {
    return Current().GetInt(key, defaultValue);
  }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Current().GetFloat(key, defaultValue);
  }
  static const std::string& GetString(std::string_view key) { return Current().GetString(key); }
  static std::string GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  static std::vector<std::string> KeysStartingWith(std::string_view prefix) {
    return Current().KeysStartingWith(prefix);
  }
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
  static void Save() { Current().Save(); }
};

}  // namespace engine
