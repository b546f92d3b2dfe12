#pragma once

#include <string>
#include <string_view>

// The game's scene names and saved-progress keys, spelled once. Scene names are looked up
// case-insensitively, so "Gameplay" and "GamePlay" reach the same scene.
namespace Vesk::Scenes {
inline constexpr std::string_view Consent = "Consent";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view GamePlay = "GamePlay";
/// The spelling some callers use for the gameplay scene; same scene.
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view TestDrive = "TestDrive";
}  // namespace Vesk::Scenes

namespace Vesk::Keys {
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view UnlockLevel = "UnlockLevel";
inline constexpr std::string_view TotalCash = "TotalCash";
inline constexpr std::string_view SelectedPlayer = "SelectedPlayer";
/// Followed by a vehicle index in decimal: 1 when that vehicle is owned.
inline constexpr std::string_view PlayerLockPrefix = "PlayerLock";
inline constexpr std::string_view IsRated = "isRated";
inline constexpr std::string_view Music = "IsMusicAuio";
inline constexpr std::string_view Sound = "IsSoundAuio";
inline constexpr std::string_view TermsShown = "TermsShown";
inline constexpr std::string_view UserConsent = "userConsent";
/// Text: local date and time of the last daily reward.
inline constexpr std::string_view LastDateTime = "LastDateTime";
inline constexpr std::string_view RateUs = "RateUs";

/// "PlayerLock" followed by the index, e.g. "PlayerLock2".
inline std::string PlayerLock(int index) {
  return std::string(PlayerLockPrefix) + std::to_string(index);
}
}  // namespace Vesk::Keys
