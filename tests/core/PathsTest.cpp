/*
 * Checks how the engine picks its data, state and log locations from the environment, and how it
 * creates directories. The tests change process-wide state, namely environment variables and the
 * data directory override, so that state has to be put back before the next test runs. EnvVar does
 * this by scope; the override is cleared by hand.
 */
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace {

using engine::Paths;
using skyfare::test::TempDir;

// Sets or clears one environment variable and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : m_name(name) {
    // Copied into a string at once, because the setenv or unsetenv below may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Held as a bare pointer, so the name must outlive the object; the tests pass string literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(PathsTest, XdgVariablesAreUsedOnlyWhenAbsolute) {
  EnvVar home("HOME", "/home/pilot");
  struct Case {
    const char* value;  // nullptr: unset
    const char* dataDir;
    const char* stateDir;
  };
  const Case cases[] = {
      {"/xdg", "/xdg/skyfare", "/xdg/skyfare"},
      {nullptr, "/home/pilot/.local/share/skyfare", "/home/pilot/.local/state/skyfare"},
      {"", "/home/pilot/.local/share/skyfare", "/home/pilot/.local/state/skyfare"},  // empty is unset
      {"relative/dir", "/home/pilot/.local/share/skyfare", "/home/pilot/.local/state/skyfare"},
  };
  for (const Case& c : cases) {
    // Both guards end with the loop pass, so a case starts from the outer environment and not from
    // the previous case's values.
    EnvVar data("XDG_DATA_HOME", c.value);
    EnvVar state("XDG_STATE_HOME", c.value);
    const std::string shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(Paths::DataDir(), c.dataDir) << shown;
    EXPECT_EQ(Paths::StateDir(), c.stateDir) << shown;
  }
  EnvVar data("XDG_DATA_HOME", "/data");
  EnvVar state("XDG_STATE_HOME", "/state");
  EXPECT_EQ(Paths::StoreFile(), "/data/skyfare/progress.db");
  EXPECT_EQ(Paths::ScreenshotDir(), "/data/skyfare/screenshots");
  EXPECT_EQ(Paths::LogFile(), "/state/skyfare/skyfare.log");
}

TEST(PathsTest, DataDirOverrideWinsUntilCleared) {
  EnvVar data("XDG_DATA_HOME", "/xdg");
  EnvVar state("XDG_STATE_HOME", "/xdg");
  Paths::SetDataDir("/games/save/");
  // The trailing slash is dropped and no "skyfare" is appended: the override is the data directory
  // itself.
  EXPECT_EQ(Paths::DataDir(), "/games/save");
  EXPECT_EQ(Paths::StoreFile(), "/games/save/progress.db");
  EXPECT_EQ(Paths::StateDir(), "/xdg/skyfare") << "state stays where XDG puts it";
  // The override is static, so without this call it would leak into later tests. The checks above
  // are EXPECTs, which do not return early, so a failed one still gets here.
  Paths::SetDataDir("");
  EXPECT_EQ(Paths::DataDir(), "/xdg/skyfare");
}

TEST(PathsTest, ARelativeHomeFallsBackToThePasswordDatabase) {
  EnvVar home("HOME", "not/absolute");
  EnvVar data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(Paths::HomeDir().front(), '/');
  EXPECT_EQ(Paths::DataDir(), Paths::HomeDir() + "/.local/share/skyfare");
}

TEST(PathsTest, EnsureDirectoryMakesParentsAndReportsFailure) {
  TempDir dir;
  EXPECT_TRUE(Paths::EnsureDirectory(dir.File("a/b/c")));
  EXPECT_TRUE(Paths::EnsureDirectory(dir.File("a/b/c")));  // already there
  // The temporary stream closes at the end of this statement, so the file exists on disk before
  // the checks below.
  std::ofstream(dir.File("file")) << "x";
  EXPECT_FALSE(Paths::EnsureDirectory(dir.File("file")));
  // A regular file stands where a parent directory is needed.
  EXPECT_FALSE(Paths::EnsureDirectory(dir.File("file/sub")));
  EXPECT_FALSE(Paths::EnsureDirectory(""));
}

}  // namespace
