#include "flow/LevelProgress.h"

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"

namespace Vesk {

namespace {

// A value outside 1..kLevelCount (a damaged save) is brought back into range and written back,
// with one line, so it cannot index past the level list.
int ReadLevel(std::string_view key) {
  const int saved = engine::Store::GetInt(key);
  const int clamped = saved < 1 ? 1 : (saved > LevelProgress::kLevelCount ? LevelProgress::kLevelCount : saved);
  if (clamped != saved && engine::Store::HasKey(key)) {
    engine::Log::Warning("Saved \"" + std::string(key) + "\" was " + std::to_string(saved) + ", using " +
                         std::to_string(clamped));
    engine::Store::SetInt(key, clamped);
  }
  return clamped;
}

}  // namespace

void LevelProgress::WriteDefaults() {
  if (!engine::Store::HasKey(Keys::UnlockLevel)) engine::Store::SetInt(Keys::UnlockLevel, 1);
  if (!engine::Store::HasKey(Keys::CurrentLevel)) engine::Store::SetInt(Keys::CurrentLevel, 1);
}

int LevelProgress::UnlockedLevel() { return ReadLevel(Keys::UnlockLevel); }

int LevelProgress::CurrentLevel() { return ReadLevel(Keys::CurrentLevel); }

bool LevelProgress::UnlockNextLevel() {
  const int unlocked = UnlockedLevel();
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
