#pragma once

#include <string_view>

// The web addresses the game opens; settings, spelled once.
namespace Vesk::Urls {
inline constexpr std::string_view PrivacyPolicy = "https://skyfare.example.com/privacy";
inline constexpr std::string_view MoreGames = "https://apps.example.com/developer/skyfare-makers";
inline constexpr std::string_view StorePage = "https://apps.example.com/app/skyfare";
}  // namespace Vesk::Urls
