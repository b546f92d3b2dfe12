#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of physics layers, bit n standing for layer n. Layer names are shared by the whole
/// process: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
/// 8 "Characters", 9 "Player", 10 "Ground"; the others start unnamed.
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kEverything = -1;
  static constexpr int kNothing = 0;

  int value = kNothing;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}
  constexpr operator int() const { return value; }

  /// Index of the named layer, or -1 when no layer has that name (exact, case-sensitive match).
  static int NameToLayer(std::string_view name);
  /// The layer's name; empty for unnamed layers and indices outside 0..31.
  static std::string_view LayerToName(int layer);
  /// The mask of the named layers. An unknown name logs one warning and adds nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(Names... names) {
    return GetMask({std::string_view(names)...});
  }
  /// Names a layer for the game (layers 3 and 6..31). Other indices, and names already used by
  /// another layer, log an error and change nothing.
  static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine
