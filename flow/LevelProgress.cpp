/*
 * Changes the two saved progress keys, reading them through SavedProgress and writing to the
 * store. Unlocking a level and moving to it are separate steps, so a win alone leaves the current
 * level as it was.
 */
#include "flow/LevelProgress.h"

#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

void LevelProgress::WriteDefaults() {
  if (!engine::Store::HasKey(Keys::UnlockLevel)) engine::Store::SetInt(Keys::UnlockLevel, 1);
  if (!engine::Store::HasKey(Keys::CurrentLevel)) engine::Store::SetInt(Keys::CurrentLevel, 1);
}

int LevelProgress::UnlockedLevel() { return SavedProgress::UnlockLevel(); }

int LevelProgress::CurrentLevel() { return SavedProgress::CurrentLevel(); }

bool LevelProgress::UnlockNextLevel() {
  const int unlocked = UnlockedLevel();
  // Winning level 3 with 5 unlocked changes nothing; only a win on level 5 can unlock 6.
  if (unlocked != CurrentLevel() || unlocked >= kLevelCount) return false;
  engine::Store::SetInt(Keys::UnlockLevel, unlocked + 1);
  return true;
}

bool LevelProgress::UnlockOneMore() {
  const int unlocked = UnlockedLevel();
  if (unlocked >= kLevelCount) return false;
  engine::Store::SetInt(Keys::UnlockLevel, unlocked + 1);
  return true;
}

// Does not check the unlocked level: the caller must have unlocked the next one first, as
// ShowlevelComplete does before showing Next.
bool LevelProgress::AdvanceCurrentLevel() {
  const int current = CurrentLevel();
  if (current >= kLevelCount) return false;
  engine::Store::SetInt(Keys::CurrentLevel, current + 1);
  return true;
}

void LevelProgress::SelectUnlockedLevel() { engine::Store::SetInt(Keys::CurrentLevel, UnlockedLevel()); }

bool LevelProgress::SelectLevel(int level) {
  if (level < 1 || level > UnlockedLevel()) return false;
  engine::Store::SetInt(Keys::CurrentLevel, level);
  return true;
}

}  // namespace Vesk
