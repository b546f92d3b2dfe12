#pragma once

#include <string>

namespace engine {

/// Where the game keeps its files, after the XDG base directory rules.
class Paths {
 public:
  /// $XDG_DATA_HOME/skyfare (default ~/.local/share/skyfare), or the directory set by SetDataDir.
  static std::string DataDir();
  /// Overrides DataDir (the --data-dir flag); an empty string returns to the XDG location.
  static void SetDataDir(std::string dir);
  /// $XDG_STATE_HOME/skyfare (default ~/.local/state/skyfare).
  static std::string StateDir();
  /// DataDir()/progress.db
  static std::string StoreFile();
  /// StateDir()/skyfare.log
  static std::string LogFile();
  /// StateDir()/analytics.jsonl
  static std::string AnalyticsFile();
  /// DataDir()/screenshots
  static std::string ScreenshotDir();
  /// Creates `path` and its missing parents; true when it exists as a directory afterwards.
  static bool EnsureDirectory(const std::string& path);
  /// The game's content (city layout, vehicles, levels): $SKYFARE_ASSETS when set, else an
  /// `assets` folder (one holding `levels`) beside the executable or up to three folders above
  /// it (an installed game, a build tree), else the source tree's. Ends without a slash.
  static std::string AssetsDir();
  /// The user's home: $HOME when absolute, else the password database, else /tmp.
  static std::string HomeDir();
};

}  // namespace engine
