#pragma once

#include "gameplay/SavedProgress.h"

namespace Vesk {

/// The rules of the two progress keys: "UnlockLevel", the highest level that may be played, and
/// "CurrentLevel", the level the gameplay scene builds. Both stay within 1..kLevelCount; every
/// change of either goes through here. Writes reach the disk at the end of the frame.
class LevelProgress {
 public:
  static constexpr int kLevelCount = SavedProgress::kLevelCount;

  /// Writes 1 for each of the two keys that is missing.
  static void WriteDefaults();
  /// The saved values, read within 1..kLevelCount (see SavedProgress).
  static int UnlockedLevel();
  static int CurrentLevel();
  static bool IsLastLevel(int level) { return level >= kLevelCount; }

  /// A level was won: when it was the highest unlocked one, the next is unlocked. True when
  /// "UnlockLevel" rose.
  static bool UnlockNextLevel();
  /// One more level unlocked (a rewarded video, the daily reward), never past the last. True when
  /// "UnlockLevel" rose.
  static bool UnlockOneMore();
  /// "CurrentLevel" + 1, never past the last level. False when it was already the last.
  static bool AdvanceCurrentLevel();
  /// "CurrentLevel" becomes "UnlockLevel" (the level selection's refresh).
  static void SelectUnlockedLevel();
  /// "CurrentLevel" becomes `level` when it is unlocked; false (nothing written) otherwise.
  static bool SelectLevel(int level);
};

}  // namespace Vesk
