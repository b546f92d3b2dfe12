/*
 * Checks that values set through the Store calls are in the file by the end of a frame and come
 * back when another engine opens the same path. One case kills a forked child straight after a
 * frame and reads its file with a plain KeyValueStore; the other restarts a World on one path,
 * then overwrites the file with garbage.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Store.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

engine::EngineConfig WithStore(const std::string& path) {
  engine::EngineConfig c = skyfare::test::World::DefaultConfig();
  c.storePath = path;
  return c;
}

TEST(EngineStore, AValueSetBeforeTheEndOfAFrameSurvivesKillNine) {
  skyfare::test::TempDir dir;
  const std::string path = dir.File("progress.db");
  // The engine is built only in the child, since an open SQLite connection must not be carried
  // across a fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetStderr(false);
    engine::Engine e(WithStore(path));
    engine::Store::SetInt("CurrentLevel", 7);
    engine::Store::SetString("LastDateTime", "2026-12-22 10:00:00");
    e.Frame();  // the end of the frame commits
    // SIGKILL cannot be caught, so no destructor gets to save: the values must already be in the
    // file.
    raise(SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  engine::KeyValueStore reopened(path);
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 7);
  EXPECT_EQ(reopened.GetString("LastDateTime"), "2026-12-22 10:00:00");
}

TEST(EngineStore, ValuesSurviveARestartAndAGarbageFileStartsEmpty) {
  skyfare::test::TempDir dir;
  const std::string path = dir.File("progress.db");
  {
    skyfare::test::World w(WithStore(path));
    engine::Store::SetInt("UnlockLevel", 3);
    w.Step();
  }
  {
    skyfare::test::World w(WithStore(path));
    EXPECT_EQ(engine::Store::GetInt("UnlockLevel"), 3);
  }
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("this is not a database, just some bytes that are long enough to look like one ..........", f);
    fclose(f);
    skyfare::test::World w(WithStore(path));
    EXPECT_EQ(engine::Store::GetInt("UnlockLevel"), 0);
    EXPECT_FALSE(engine::Store::HasKey("UnlockLevel"));
    EXPECT_EQ(w.CountLogs(".corrupt-"), 1);
  }
}

}  // namespace
