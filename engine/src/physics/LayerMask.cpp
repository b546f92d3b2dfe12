/*
 * Maps layer numbers to names and back, and builds bit masks from names. One table serves the
 * whole process; a hook puts the built-in names back at engine start and end. Lookups scan the
 * table, and SetLayerName keeps non-empty names unique so that a scan has one answer.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"
#include "core/RunState.h"

namespace engine {

namespace {

std::array<std::string, LayerMask::kLayerCount> BuiltInNames() {
  std::array<std::string, LayerMask::kLayerCount> n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[8] = "Characters";
  n[9] = "Player";
  n[10] = "Ground";
  return n;
}

// A function-local static is built on first use, so code running during static initialisation
// still finds a filled table.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = BuiltInNames();
  return names;
}

// Layers 8, 9 and 10 start with names too but may be renamed.
bool IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

void ResetLayerNames() { Names() = BuiltInNames(); }

// Names given during one game's run are forgotten when its engine starts and ends.
const detail::RunStateHook g_resetLayerNames(detail::kAtEngineStart | detail::kAtEngineEnd, &ResetLayerNames);

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings; without this check an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning("LayerMask::GetMask: no layer is named '" + std::string(name) + "'");
      continue;
    }
    // Each layer is one bit: "Default" and "Ground" give 1 + 1024 = 1025.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount || IsBuiltIn(layer)) {
    Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " cannot be renamed");
    return false;
  }
  // An empty name finds no layer here, so it passes and clears the layer's name.
  int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) {
    Log::Error("LayerMask::SetLayerName: '" + name + "' already names layer " + std::to_string(existing));
    return false;
  }
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
  return true;
}

}  // namespace engine
