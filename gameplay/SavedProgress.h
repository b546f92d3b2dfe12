#pragma once

namespace Vesk {

/// Clamped reads of the saved values that index lists. A damaged or edited save may hold any
/// integer; each reader here keeps it in range, and a value found out of range is written back
/// clamped with one warning line, so every later reader sees the same value.
class SavedProgress {
 public:
  /// Number of levels of the game.
  static constexpr int kLevelCount = 15;

  SavedProgress() = delete;

  /// "CurrentLevel" in 1..kLevelCount; 1 when the key is missing.
  static int CurrentLevel();
  /// "UnlockLevel" in 1..kLevelCount; 1 when the key is missing.
  static int UnlockLevel();
  /// "SelectedPlayer" in 0..vehicleCount - 1; 0 when the key is missing. With no vehicles
  /// (vehicleCount < 1) the answer is 0 and the save is left alone: there is nothing to index.
  static int SelectedPlayer(int vehicleCount);
  /// "TotalCash", never below 0; 0 when the key is missing.
  static int TotalCash();
  /// Adds `amount` to "TotalCash" and returns the new balance, kept within 0..INT_MAX: a balance
  /// at the top stays there instead of wrapping to a debt.
  static int AddCash(int amount);
  /// One warning for each saved "PlayerLock" key that names none of the `vehicleCount` vehicles
  /// ("PlayerLock9", "PlayerLock-1", "PlayerLock01"). Nothing reads those keys; they are kept.
  static void CheckVehicleLocks(int vehicleCount);
};

}  // namespace Vesk
