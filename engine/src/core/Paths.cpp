/*
 * Works out where assets are read and where progress, logs and screenshots go, from environment
 * variables with fallbacks. Paths are rebuilt on each call, and only EnsureDirectory creates
 * anything. SetDataDir moves what lies under DataDir but leaves the log and analytics under
 * StateDir.
 */
#include "engine/core/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kAppDir = "skyfare";

std::string& DataDirOverride() {
  static std::string dir;
  return dir;
}

// XDG: a relative or empty value is invalid and must be ignored.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/" + kAppDir;
  return Paths::HomeDir() + "/" + fallbackUnderHome + "/" + kAppDir;
}

}  // namespace

std::string Paths::AssetsDir() {
  if (const char* env = std::getenv("SKYFARE_ASSETS"); env != nullptr && env[0] != '\0') return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path dir = exe.parent_path();
    // For /p/build/bin/app this tries assets in /p/build/bin, /p/build, /p and /. Requiring a
    // levels folder inside passes over unrelated directories of that name.
    for (int up = 0; up < 4; ++up, dir = dir.parent_path()) {
      const std::filesystem::path candidate = dir / "assets";
      if (std::filesystem::is_directory(candidate / "levels", ec)) return candidate.string();
    }
  }
  return SKYFARE_SOURCE_ASSETS;
}

std::string Paths::HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return "/tmp";
}

std::string Paths::DataDir() {
  const std::string& dir = DataDirOverride();
  // An empty override means none is set, so SetDataDir("") brings back the XDG location.
  return dir.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : dir;
}

// Trailing slashes go because callers append "/...": "/data//" becomes "/data", while a lone "/"
// stays.
void Paths::SetDataDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  DataDirOverride() = std::move(dir);
}

std::string Paths::StateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

std::string Paths::StoreFile() { return DataDir() + "/progress.db"; }

std::string Paths::LogFile() { return StateDir() + "/skyfare.log"; }

std::string Paths::AnalyticsFile() { return StateDir() + "/analytics.jsonl"; }

std::string Paths::ScreenshotDir() { return DataDir() + "/screenshots"; }

bool Paths::EnsureDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // what is there afterwards.
  return std::filesystem::is_directory(path, ec);
}

}  // namespace engine
