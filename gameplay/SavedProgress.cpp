#include "gameplay/SavedProgress.h"

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"

namespace Vesk {

namespace {

// Missing keys take `fallback` quietly: a fresh save is not a damaged one.
int ReadClamped(std::string_view key, int low, int high, int fallback) {
  if (!engine::Store::HasKey(key)) return fallback;
  const int value = engine::Store::GetInt(key, fallback);
  if (value >= low && value <= high) return value;
  const int clamped = value < low ? low : high;
  engine::Log::Warning("Saved \"" + std::string(key) + "\" " + std::to_string(value) + " is outside " +
                       std::to_string(low) + ".." + std::to_string(high) + "; using " + std::to_string(clamped));
  engine::Store::SetInt(key, clamped);
  return clamped;
}

}  // namespace

int SavedProgress::CurrentLevel() { return ReadClamped(Keys::CurrentLevel, 1, kLevelCount, 1); }

int SavedProgress::UnlockLevel() { return ReadClamped(Keys::UnlockLevel, 1, kLevelCount, 1); }

int SavedProgress::SelectedPlayer(int vehicleCount) {
  if (vehicleCount < 1) return 0;
  return ReadClamped(Keys::SelectedPlayer, 0, vehicleCount - 1, 0);
}

}  // namespace Vesk
