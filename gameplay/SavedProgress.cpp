/*
 * Reads the saved progress and repairs it on the way. The level, vehicle and cash readers all go
 * through ReadClamped, which writes a corrected value back to the store, so the warning is not
 * repeated on the next read. AddCash builds on the repaired balance, while CheckVehicleLocks only
 * reports and changes nothing.
 */
#include "gameplay/SavedProgress.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"

namespace Vesk {

namespace {

// Missing keys take `fallback` quietly: a fresh save is not a damaged one.
int ReadClamped(std::string_view key, int low, int high, int fallback) {
  // A missing key is not written either; it stays missing until something sets it.
  if (!engine::Store::HasKey(key)) return fallback;
  // A key of another type reads as the default asked for: two defaults that differ tell it apart.
  if (engine::Store::GetInt(key, 0) != engine::Store::GetInt(key, 1)) {
    engine::Log::Warning("Saved \"" + std::string(key) + "\" is not an integer; using " +
                         std::to_string(fallback));
    engine::Store::SetInt(key, fallback);
    return fallback;
  }
  const int value = engine::Store::GetInt(key, fallback);
  if (value >= low && value <= high) return value;
  // A saved level of 20 with the range 1..15 becomes 15, and -3 becomes 1.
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
  // Without this, the range would be 0..-1 and a clamped -1 could be saved.
  if (vehicleCount < 1) return 0;
  return ReadClamped(Keys::SelectedPlayer, 0, vehicleCount - 1, 0);
}

int SavedProgress::TotalCash() { return ReadClamped(Keys::TotalCash, 0, std::numeric_limits<int>::max(), 0); }

int SavedProgress::AddCash(int amount) {
  // Summed in long long because a balance near INT_MAX plus a reward would overflow int. A balance
  // of 50 with an amount of -80 ends at 0.
  const long long sum = static_cast<long long>(TotalCash()) + amount;
  const int balance = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
  engine::Store::SetInt(Keys::TotalCash, balance);
  return balance;
}

void SavedProgress::CheckVehicleLocks(int vehicleCount) {
  for (const std::string& key : engine::Store::KeysStartingWith(Keys::PlayerLockPrefix)) {
    const std::string_view index = std::string_view(key).substr(Keys::PlayerLockPrefix.size());
    int vehicle = -1;
    // Nine digits at most keep std::stoi within int. "0" passes but "01" does not, and a rejected
    // index leaves vehicle at -1, which fails the range test below.
    const bool decimal = !index.empty() && index.size() <= 9 && (index.size() == 1 || index[0] != '0') &&
                         std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (decimal) vehicle = std::stoi(std::string(index));
    if (vehicle >= 0 && vehicle < vehicleCount) continue;
    engine::Log::Warning("Saved \"" + key + "\" names no vehicle (the store has " +
                         std::to_string(vehicleCount) + "); ignored");
  }
}

}  // namespace Vesk
