/*
 * Tests the SQLite-backed key-value store through its own calls and through the files it leaves. A
 * typical case changes a store, closes it by leaving a scope, and opens a second one on the same
 * path to see what reached the disk, so the inner braces matter. Other cases prepare damaged,
 * foreign or locked files with raw bytes, RawExec or a second SQLite connection. They expect a
 * damaged file to be moved aside, an unwritable one to be loaded read-only, and an unusable
 * location to leave the store working in memory. Captured log lines are counted as well as read.
 */
#include "engine/core/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace {

using engine::KeyValueStore;
using skyfare::test::LogCapture;
using skyfare::test::RawExec;
using skyfare::test::TempDir;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each starts with its own directory and sees no
// file left by another.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::string DbPath() const { return m_dir.File("progress.db"); }

  // The databases moved aside, without the journals that go with them.
  std::vector<std::string> CorruptCopies() const {
    std::vector<std::string> names;
    // Directory order is unspecified, so callers count the names or use the single one they
    // expect.
    for (const auto& entry : fs::directory_iterator(m_dir.path())) {
      const std::string name = entry.path().filename().string();
      const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.find(".corrupt-") != std::string::npos && !journal) names.push_back(name);
    }
    return names;
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs `body` in a child process and returns 0 when its checks passed. As root the child takes
  // an unprivileged user's ids, so that file permissions hold for it.
  static int InChild(const std::function<void()>& body, bool unprivileged) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
      // The group goes first: once the user id is no longer root's, the process may not change its
      // group. Exit code 3 tells a failed switch from a failed check, which gives 1.
      if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      body();
      std::fflush(nullptr);
      // _exit skips the exit handlers and static destructors inherited from the parent, hence the
      // flush by hand above. The parent learns of the child's failures only through this code, and
      // a failure recorded before the fork counts here too.
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal gives 128 plus its number, as shells do: SIGKILL, 9, gives 137. No
    // signal can therefore look like a pass.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  TempDir m_dir;
};

TEST_F(KeyValueStoreTest, ValuesOfEachTypeSurviveAReopen) {
  const std::string longText(10000, 'x');
  // The length is given because a string built from the bare literal would stop at the NUL and
  // hold only "a".
  const std::string withNul("a\0b", 3);
  {
    KeyValueStore store(DbPath());
    EXPECT_TRUE(store.persistent());
    store.SetInt("Coins", 1250);
    store.SetInt("Min", std::numeric_limits<int>::min());
    store.SetInt("Max", std::numeric_limits<int>::max());
    store.SetInt("Zero", 0);  // equal to the missing-key default, still a key
    store.SetFloat("Volume", 0.35f);
    store.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("Huge", -std::numeric_limits<float>::infinity());
    store.SetFloat("NegativeZero", -0.0f);
    store.SetString("Name", "Zoë 🚕");
    store.SetString("Empty", "");
    store.SetString("Long", longText);
    store.SetString(withNul, withNul);
    store.SetInt("Replaced", 3);
    // Puts "Replaced" in the file as a number first, so the text set next has to change the type
    // of a stored row.
    store.Flush();
    store.SetString("Replaced", "now text");  // left to the destructor's flush
  }
  KeyValueStore store(DbPath());
  // Four ints, four floats, four strings and "Replaced", which was set twice but is one key: 13.
  EXPECT_EQ(store.size(), 13u);
  EXPECT_EQ(store.GetInt("Coins"), 1250);
  EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("Max"), std::numeric_limits<int>::max());
  EXPECT_TRUE(store.HasKey("Zero"));
  EXPECT_EQ(store.GetFloat("Volume"), 0.35f);
  EXPECT_EQ(store.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store.GetFloat("Huge"), -std::numeric_limits<float>::infinity());
  // -0.0f == 0.0f holds, so an equality check would pass even if the sign had been lost.
  EXPECT_TRUE(std::signbit(store.GetFloat("NegativeZero"))) << "the float's bits, not just its value";
  EXPECT_EQ(store.GetString("Name"), "Zoë 🚕");
  EXPECT_TRUE(store.HasKey("Empty"));
  EXPECT_EQ(store.GetString("Empty", "default"), "");
  EXPECT_EQ(store.GetString("Long"), longText);
  EXPECT_EQ(store.GetString(withNul), withNul);
  EXPECT_EQ(store.GetString("Replaced"), "now text");
  EXPECT_EQ(store.GetInt("Replaced", -1), -1);
}

// Reads never convert: the int 7 read as a float gives the default, not 7.0. The key still exists,
// so HasKey is what tells a wrong type from a missing key.
TEST_F(KeyValueStoreTest, AReadOfAnotherTypeGivesTheDefault) {
  KeyValueStore store("");
  EXPECT_FALSE(store.persistent());
  store.SetInt("i", 7);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "text");

  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("i"), "");
  EXPECT_EQ(store.GetString("f", "none"), "none");
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
  for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store.HasKey(key)) << key;
  EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(KeyValueStoreTest, SettingANumberOverTextChangesTheKeysType) {
  {
    KeyValueStore store(DbPath());
    store.SetInt("Level", 5);
    store.SetString("Level", "five");
    // A store that skips a set when the number is unchanged must compare the type as well, or
    // Level would stay text.
    store.SetInt("Level", 5);  // the same number it held before it became text
    store.SetString("Name", "Zoë");
    store.SetInt("Name", 0);  // the number a text key holds unseen
    store.SetString("Volume", "loud");
    store.SetFloat("Volume", 0.0f);
    EXPECT_EQ(store.GetInt("Level", -1), 5);
    EXPECT_EQ(store.GetString("Level", "none"), "none");
    EXPECT_EQ(store.GetInt("Name", -1), 0);
    EXPECT_EQ(store.GetFloat("Volume", -1.0f), 0.0f);
  }
  // The second store repeats the checks from the file, where the type has to have changed too.
  KeyValueStore store(DbPath());
  EXPECT_EQ(store.GetInt("Level", -1), 5);
  EXPECT_EQ(store.GetInt("Name", -1), 0);
  EXPECT_EQ(store.GetString("Name", "none"), "none");
  EXPECT_EQ(store.GetFloat("Volume", -1.0f), 0.0f);
}

TEST_F(KeyValueStoreTest, NanIsRefusedAndTheOldValueKept) {
  LogCapture log;
  KeyValueStore store(DbPath());
  store.SetFloat("Speed", 4.0f);
  // SQLite stores a NaN as NULL, so it could not come back from the file as a float.
  store.SetFloat("Speed", std::nanf(""));
  EXPECT_EQ(store.GetFloat("Speed"), 4.0f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("Speed"), std::string::npos);
}

TEST_F(KeyValueStoreTest, DeletionsReachTheFile) {
  {
    KeyValueStore store(DbPath());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    store.Flush();
    // "a" is in the file by now. Dropping it from memory alone would let it return at the next
    // open.
    store.DeleteKey("a");
    store.SetInt("c", 30);
    store.DeleteKey("c");  // dirty and deleted before any flush
    store.SetInt("b", 20);
  }
  {
    KeyValueStore store(DbPath());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("b"), 20);
    store.DeleteKey("b");
    store.SetInt("b", 200);  // written again after its deletion
    // The deletion and the later write of "b" go out in one flush, and the later one must win: the
    // next open expects 200.
    store.Flush();
  }
  {
    KeyValueStore store(DbPath());
    EXPECT_EQ(store.GetInt("b"), 200);
    store.SetInt("x", 1);
    store.DeleteAll();
    store.SetInt("d", 4);  // written after the wipe, so it stays
  }
  KeyValueStore store(DbPath());
  // Only "d" is left: the wipe took "b", which was in the file, and "x", which had not been
  // flushed.
  EXPECT_EQ(store.size(), 1u);
  EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(KeyValueStoreTest, AGarbageFileIsMovedAsideWithOneLogLine) {
  const std::string garbage(5000, '\x5a');
  WriteFile(DbPath(), garbage);
  // The journal has to move along with its database. Left behind, it would lie beside the new file
  // under the very name SQLite looks for.
  WriteFile(DbPath() + "-wal", "stale journal");
  {
    LogCapture log;
    KeyValueStore store(DbPath());
    ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].text.find(".corrupt-"), std::string::npos) << log.lines[0].text;
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.size(), 0u);
    store.SetInt("Level", 3);
  }
  const std::vector<std::string> moved = CorruptCopies();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(m_dir.File(moved[0])), garbage);
  EXPECT_EQ(ReadFile(m_dir.File(moved[0] + "-wal")), "stale journal");

  // The second open is silent: the replacement file is an ordinary store, and the damage is told
  // only once.
  LogCapture log;
  KeyValueStore store(DbPath());
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(store.GetInt("Level"), 3);
}

TEST_F(KeyValueStoreTest, ADatabaseWithDamagedPagesIsMovedAside) {
  {
    KeyValueStore store(DbPath());
    // 500 rows of more than 40 bytes each come to over 20,000 bytes, enough to pass the 3 * 4096
    // asked for below and leave pages to damage.
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
  }
  // The header stays valid; the table's pages do not.
  std::string bytes = ReadFile(DbPath());
  ASSERT_GT(bytes.size(), 3 * 4096u);
  std::fill(bytes.begin() + 4096, bytes.end(), '\xff');
  WriteFile(DbPath(), bytes);

  LogCapture log;
  KeyValueStore store(DbPath());
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_EQ(CorruptCopies().size(), 1u);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(KeyValueStoreTest, ARowClaimingAValueTooLongToReadIsMovedAside) {
  // A file a fuzzer made: its pages pass SQLite's quick check, but reading its table fails with
  // "string or blob too big". Before, it was taken for an unwritable place and nothing was saved.
  struct Run {
    std::size_t at;
    const char* hex;
  };
  const Run runs[] = {
      {0, "53514c69746520666f726d61742033000200010100402020"},
      {27, "02"},
      {31, "02"},
      {43, "01"},
      {47, "04"},
      {59, "01"},
      {95, "02002e63010d"},
      {104, "01016f00016f"},
      {230, "8b8b8b8b8b8b8b8b8b00208b8b8b8b8b8b8b8b8b8b73"},
      {259, "8b8b8b8b8b8b8b8b8b8bebebebebeb8b8b8b8b8b8b8b8b8b8b8b8a8b8b8b0a002f0a7a30246d6d6d6d6d00007a7a7a7a7a7a7a7a7a7a7a"},
      {322, "6d0707070707070707070707070707070707070707070707078b8b8b8b8b8b6c8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b8b00208b8b8b8b8b8b8b8b8b8b73"},
      {398, "8b8b8b8b8b8b"},
      {407, "8b8b8b8b8b8b"},
      {424, "fd"},
      {461, "40"},
      {482, "adadadad"},
      {623, "810e01071711110182077461626c656b766b7602435245415445205441424c45206b76286b65792054455854205052494d415259204b4559204e4f54204e554c4c2c207479706520494e5445474552204e4f54204e554c4c2c206976616c756520494e54454745522c206676616c7565205245414c2c207376616c756520544558542920574954484f555420524f5749440a"},
      {772, "0301c20001c201ed01d4"},
      {961, "dd"},
      {1058, "5374356374797065496345"},
      {1229, "11061901000015506c61796572025a6fc3ab18061909040700566f6c756d653eb333343fd333333333333312062308010000556e6c6f636b4c6576656c07"},
  };
  // Bytes that no run covers stay zero. A run must end within the 1291 bytes, because the indexing
  // below does not check.
  std::string bytes(1291, '\0');
  // The inner loop takes two digits at a time until the terminating NUL, so a run needs an even
  // number of digits. The eight digits at 482 fill bytes 482 to 485.
  for (const Run& r : runs)
    for (std::size_t i = 0; r.hex[2 * i] != '\0'; ++i)
      bytes[r.at + i] = static_cast<char>(std::stoi(std::string(r.hex + 2 * i, 2), nullptr, 16));
  WriteFile(DbPath(), bytes);

  LogCapture log;
  {
    KeyValueStore store(DbPath());
    EXPECT_TRUE(store.persistent()) << log.Joined();
    EXPECT_EQ(CorruptCopies().size(), 1u) << log.Joined();
    store.SetInt("a", 7);
  }
  // The comparison starts at byte 100, past SQLite's file header, so a change made only to the
  // header while the file was being opened does not count.
  EXPECT_EQ(ReadFile(m_dir.File(CorruptCopies().front())).substr(100), bytes.substr(100)) << "moved aside as it was";
  EXPECT_EQ(KeyValueStore(DbPath()).GetInt("a", 0), 7);
}

TEST_F(KeyValueStoreTest, AForeignTableLayoutIsMovedAside) {
  // The table has the name the store uses but other columns, so it opens as a valid database and
  // only its layout gives it away.
  RawExec(DbPath(), "CREATE TABLE kv(name TEXT, payload BLOB); INSERT INTO kv VALUES('a', x'00');");
  LogCapture log;
  KeyValueStore store(DbPath());
  EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_EQ(CorruptCopies().size(), 1u);
  store.SetInt("a", 1);
  store.Flush();
  // Still one line after a write and a flush: the replacement table accepts the store's rows.
  EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
}

TEST_F(KeyValueStoreTest, UnreadableRowsAreSkippedWithOneLogLine) {
  // A looser table than the store makes, as another tool or an older build might leave it.
  RawExec(DbPath(),
          "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT);"
          "INSERT INTO kv VALUES('Good', 0, 1, NULL, NULL);"
          "INSERT INTO kv VALUES('AlsoGood', 2, NULL, NULL, 'yes');"
          "INSERT INTO kv VALUES(NULL, 0, 5, NULL, NULL);"               // no key
          "INSERT INTO kv VALUES('Unknown', 9, 5, NULL, NULL);"          // type out of range
          "INSERT INTO kv VALUES('Wide', 0, 9000000000, NULL, NULL);"    // past 32 bits
          "INSERT INTO kv VALUES('NoText', 2, NULL, NULL, NULL);"        // string without its value
          "INSERT INTO kv VALUES('BigFloat', 1, NULL, 1e300, NULL);"     // past float range
          "INSERT INTO kv VALUES('TypeText', 'zero', 5, NULL, NULL);");  // type not a number

  LogCapture log;
  KeyValueStore store(DbPath());
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_NE(log.lines[0].text.find("skipped 6"), std::string::npos) << log.lines[0].text;
  // Eight rows were inserted and six cannot be read. A bad row costs only itself, not the rows
  // around it.
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(store.GetInt("Good"), 1);
  EXPECT_EQ(store.GetString("AlsoGood"), "yes");
  EXPECT_FALSE(store.HasKey("Wide"));

  // A skipped key can be written again.
  store.SetInt("Unknown", 2);
  store.Flush();
  // A key can have only one row, so this write must replace the unreadable "Unknown" row if it is
  // still in the table, not collide with it.
  EXPECT_EQ(KeyValueStore(DbPath()).GetInt("Unknown"), 2);
}

TEST_F(KeyValueStoreTest, AFlushedValueSurvivesSigkill) {
  // The parent has no store open here; the child opens its own, as an SQLite connection must not
  // cross a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Leaked on purpose: the process dies without running a destructor.
    auto* store = new KeyValueStore(DbPath());
    store->SetInt("Coins", 777);
    store->Flush();
    store->SetInt("Unflushed", 1);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  LogCapture log;
  KeyValueStore store(DbPath());
  // The child never closed its database. SQLite recovers any journal it left during this open, and
  // that must not be reported as damage.
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(store.GetInt("Coins"), 777);
  EXPECT_FALSE(store.HasKey("Unflushed"));
}

TEST_F(KeyValueStoreTest, AFailedFlushLogsOnceKeepsTheChangesAndBacksOff) {
  LogCapture log;
  KeyValueStore store(DbPath());
  store.SetInt("Coins", 1);
  store.Flush();

  // Another program holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write, and the
  // store's flush would succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.SetInt("Coins", 2);
  store.Flush();
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
  for (int frame = 0; frame < 10; ++frame) store.Flush();  // waits its turn instead of blocking
  EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
  // The failed flush did not roll back memory: the game goes on with the new value while the file
  // still has 1.
  EXPECT_EQ(store.GetInt("Coins"), 2);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.Save();  // tries at once
  ASSERT_EQ(log.lines.size(), 2u) << log.Joined();
  // The first successful save after a failure is reported too, at Info level, so the log shows
  // that the trouble ended.
  EXPECT_EQ(log.lines[1].level, engine::LogLevel::Info);

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  // A separate connection reads the file. The store's own GetInt gave 2 even while the save was
  // failing, so it would prove nothing here.
  sqlite3_prepare_v2(reader, "SELECT ivalue FROM kv WHERE key = 'Coins'", -1, &select, nullptr);
  ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(select, 0), 2);
  sqlite3_finalize(select);
  sqlite3_close(reader);
}

// The log file's commit lines: "Saving" before each commit, "Saved" only once it is on disk, each
// value in a form a reader can take back exactly. Neither stderr nor the sink sees them.
TEST_F(KeyValueStoreTest, TheLogFileTellsEachCommitBeforeItAndOnlyOnceItIsOnDisk) {
  const std::string logPath = m_dir.File("skyfare.log");
  LogCapture capture;
  ASSERT_TRUE(engine::Log::SetFile(logPath));
  {
    KeyValueStore store(DbPath());
    store.SetInt("Coins", -7);
    store.SetFloat("Volume", 0.1f);
    store.SetString("Name", "a \"cab\"\nnext\\\x01");
    store.Flush();
    store.DeleteKey("Volume");
    store.Flush();

    sqlite3* other = nullptr;  // another program holds the write lock: this commit fails
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // This change is tried twice, so the file log gets "Saving Coins = 8" twice but "Saved Coins =
    // 8" once, after the Save that follows the rollback.
    store.SetInt("Coins", 8);
    store.Flush();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.Save();
    store.DeleteAll();
  }  // the last change goes with the destructor's save
  engine::Log::SetFile("");

  std::vector<std::string> lines;
  std::ifstream in(logPath);
  // Keeps only the debug lines and cuts each after the 8 characters of "[debug] ", dropping
  // whatever precedes the text. The store's error and recovery lines are left out this way.
  for (std::string line; std::getline(in, line);)
    if (const auto at = line.find("[debug] "); at != std::string::npos) lines.push_back(line.substr(at + 8));
  // 0.1f appears as 0.100000001f because nine significant digits are enough to bring back any
  // float exactly.
  const std::vector<std::string> expected = {
      // One transaction, keys in the store's own order: compared as a set below.
      "Saving Coins = -7", "Saving Volume = 0.100000001f", R"(Saving Name = "a \"cab\"\nnext\\\x01")",
      "Saved Coins = -7", "Saved Volume = 0.100000001f", R"(Saved Name = "a \"cab\"\nnext\\\x01")",
      "Saving Volume deleted", "Saved Volume deleted",
      "Saving Coins = 8",  // refused by the lock: no "Saved" line
      "Saving Coins = 8", "Saved Coins = 8",
      "Saving all keys deleted", "Saved all keys deleted"};
  ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
  // Sorts only the range from `from` up to, not including, `to`, and returns a copy.
  auto sorted = [](std::vector<std::string> v, std::size_t from, std::size_t to) {
    std::sort(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
    return v;
  };
  // The three "Saving" lines and the three "Saved" lines are sorted apart. Key order within a
  // group is free, but a "Saved" line that came before a "Saving" one would still fail.
  EXPECT_EQ(sorted(sorted(lines, 0, 3), 3, 6), sorted(sorted(expected, 0, 3), 3, 6));
  // The capture is not empty, since the refused commit logged an error, so this loop does check
  // real lines.
  for (const auto& line : capture.lines) EXPECT_EQ(line.text.find("Saving"), std::string::npos) << line.text;
}

TEST_F(KeyValueStoreTest, AFailedSaveSaysSqlitesOwnReason) {
  // Declared before the store, so it is destroyed after it and also takes what the store's
  // destructor logs.
  LogCapture log;
  KeyValueStore store(DbPath());
  store.SetInt("Coins", 1);
  // The row must be in the file first: the trigger fires on an UPDATE, not when a new key is
  // inserted.
  store.Flush();
  // Another program changes the table while the game runs; the generic code text would only say
  // "constraint failed".
  RawExec(DbPath(), "CREATE TRIGGER frozen BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'saves are frozen'); END");
  store.SetInt("Coins", 2);
  store.Flush();
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_NE(log.lines[0].text.find("cannot save progress (saves are frozen)"), std::string::npos)
      << log.lines[0].text;
  // The refused change stays pending for a later save and is not dropped.
  EXPECT_EQ(store.unsavedChanges(), 1u);
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeWrittenIsLoadedReadOnlyAndLeftAsItWas) {
  {
    KeyValueStore store(DbPath());
    store.SetInt("UnlockLevel", 7);
    store.SetString("Player", "Zoë");
  }
  // Taken after the store has closed, as the bytes that both read-only sessions below must leave
  // untouched.
  const std::string saved = ReadFile(DbPath());
  // Opened, changed and closed again as a player would while the file cannot be written.
  auto session = [this] {
    LogCapture log;
    {
      KeyValueStore store(DbPath());
      EXPECT_TRUE(store.readOnly());
      EXPECT_FALSE(store.persistent());
      EXPECT_EQ(store.GetInt("UnlockLevel"), 7) << "an intact save is no fresh profile";
      EXPECT_EQ(store.GetString("Player"), "Zoë");
      ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
      EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
      EXPECT_NE(log.lines[0].text.find("loaded 2 saved keys read-only: progress made this session will NOT be saved"),
                std::string::npos)
          << log.lines[0].text;
      store.SetInt("UnlockLevel", 8);
      store.DeleteKey("Player");
      store.Save();
      EXPECT_EQ(store.GetInt("UnlockLevel"), 8);
    }
    // One set and one deletion make the 2 changes. The second line comes from the store's
    // destructor, so it is checked outside the inner scope; the Save in between added none.
    ASSERT_EQ(log.lines.size(), 2u) << log.Joined();
    EXPECT_NE(log.lines[1].text.find("2 changes made this session were not saved"), std::string::npos)
        << log.lines[1].text;
  };

  SCOPED_TRACE("another process holds the file's lock");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  // In exclusive locking mode the connection keeps its file lock after COMMIT, until
  // sqlite3_close. No transaction is open, yet the store still cannot write.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  session();
  sqlite3_close(other);
  EXPECT_EQ(ReadFile(DbPath()), saved);

  SCOPED_TRACE("a read-only directory and file");
  ASSERT_EQ(chmod(DbPath().c_str(), 0444), 0);
  // The file's mode stops writes to it; the directory's mode stops new files beside it, such as
  // journals, and stops the file from being renamed.
  ASSERT_EQ(chmod(m_dir.path().c_str(), 0555), 0);
  // Needs the child because root ignores permission bits, and this process could not take root
  // back after giving it up.
  EXPECT_EQ(InChild(session, true), 0);
  // Both modes must be restored before the last store opens, and before the directory can be
  // emptied.
  chmod(m_dir.path().c_str(), 0755);
  chmod(DbPath().c_str(), 0644);
  EXPECT_EQ(ReadFile(DbPath()), saved);
  KeyValueStore store(DbPath());
  EXPECT_EQ(store.GetInt("UnlockLevel"), 7);
  EXPECT_EQ(store.GetString("Player"), "Zoë");
}

TEST_F(KeyValueStoreTest, ALockLetGoDuringTheSessionCostsNoneOfItsChanges) {
  // The lock ends during the session in both rounds. They differ in who notices: an explicit Save,
  // or the destructor.
  for (const bool atClose : {false, true}) {
    SCOPED_TRACE(atClose ? "let go before the store closes" : "let go before a save");
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
      KeyValueStore store(path);
      store.SetInt("Coins", 1);
      store.SetInt("Gone", 1);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    {
      KeyValueStore store(path);
      ASSERT_TRUE(store.readOnly());
      store.SetInt("Coins", 2);
      store.DeleteKey("Gone");
      store.Save();  // still held: nothing changes
      EXPECT_TRUE(store.readOnly());
      ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
      EXPECT_NE(log.lines[0].text.find("will NOT be saved unless the lock is let go before a save"),
                std::string::npos)
          << log.lines[0].text;
      // Meanwhile the other program writes a key of its own.
      ASSERT_EQ(sqlite3_exec(other, "INSERT INTO kv(key, type, ivalue) VALUES('Theirs', 0, 7); COMMIT", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(other);
      store.SetInt("Stars", 3);
      if (!atClose) {
        store.Save();
        EXPECT_FALSE(store.readOnly());
        EXPECT_EQ(store.unsavedChanges(), 0u);
        // Leaving read-only mode also picks up what others wrote meanwhile, so memory and file
        // agree again.
        EXPECT_EQ(store.GetInt("Theirs"), 7);
      }
    }
    // Counted after the scope because, with atClose, the second line is written by the destructor.
    ASSERT_EQ(log.lines.size(), 2u) << log.Joined();
    EXPECT_EQ(log.lines[1].level, engine::LogLevel::Info);
    // The 3 changes are Coins set to 2, Gone deleted and Stars set to 3, gathered on both sides of
    // the moment the lock ended.
    EXPECT_NE(log.lines[1].text.find("the lock was let go; 3 changes made this session will be saved"),
              std::string::npos)
        << log.lines[1].text;
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("Coins"), 2);
    EXPECT_EQ(reopened.GetInt("Stars"), 3);
    EXPECT_FALSE(reopened.HasKey("Gone"));
    // The store applies its own changes and does not rewrite the whole table from memory, which
    // would have erased this key.
    EXPECT_EQ(reopened.GetInt("Theirs"), 7);
  }
}

TEST_F(KeyValueStoreTest, AFullDiskEmptiesTheJournalAndSavesAgain) {
  // A file size limit stands in for the last free space: the journal cannot grow past it.
  const int result = InChild(
      [this] {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that SQLite can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        // The limit holds for the whole process, and an unprivileged one cannot raise its hard
        // limit again, hence the child.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        LogCapture log;
        {
          KeyValueStore store(DbPath());
          // A round writes 40 * 1000 = 40,000 bytes of text over the same keys. Twenty rounds make
          // 800,000, about three times the 262,144 allowed, so the journal has to be emptied on
          // the way while the live data still fits.
          for (int round = 0; round < 20; ++round) {
            for (int key = 0; key < 40; ++key)
              store.SetString("Key" + std::to_string(key), std::string(1000, static_cast<char>('a' + round)));
            store.Flush();
            EXPECT_EQ(store.unsavedChanges(), 0u) << "round " << round << ": " << log.Joined();
          }
        }
        EXPECT_TRUE(log.lines.empty()) << log.Joined();
        KeyValueStore store(DbPath());
        // Round 19 was the last, so each key must hold 'a' + 19, the letter t.
        EXPECT_EQ(store.GetString("Key39"), std::string(1000, 'a' + 19));
      },
      false);
  EXPECT_EQ(result, 0);
}

TEST_F(KeyValueStoreTest, AFinalSaveThatFailsSaysHowManyChangesWereLost) {
  LogCapture log;
  // Held by pointer so that reset() can run the destructor at a chosen moment, while the other
  // connection still has the lock.
  auto store = std::make_unique<KeyValueStore>(DbPath());
  store->SetInt("Coins", 1);
  store->SetInt("Gone", 1);
  store->Flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Coins", 2);
  store->Flush();  // fails and says so once
  store->SetInt("Stars", 3);
  store->DeleteKey("Gone");
  // Changes are counted by key: Coins, still pending from the failed flush, then Stars and the
  // deletion of Gone.
  EXPECT_EQ(store->unsavedChanges(), 3u);
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  store.reset();  // the game shuts down while the lock is still held
  sqlite3_close(other);
  ASSERT_EQ(log.lines.size(), 2u) << log.Joined();
  EXPECT_EQ(log.lines[1].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines[1].text.find("the final save failed (database is locked); 3 changes were not saved"),
            std::string::npos)
      << log.lines[1].text;
  // The file keeps its last good save: 1, not the 2 that was refused.
  EXPECT_EQ(KeyValueStore(DbPath()).GetInt("Coins"), 1);
}

TEST_F(KeyValueStoreTest, ATableThatRefusesTheStoresWritesIsMovedAside) {
  // The columns that all the tables below share; the rest of each row breaks one thing only.
  constexpr const char* kColumns = "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, ";
  struct Row {
    std::string sql;
    std::string reason;
  };
  // Each table can be read without trouble and would fail only on a write. The store must
  // therefore find out while opening, before the player has progress to lose.
  const Row rows[] = {
      {std::string("CREATE TABLE kv(") + kColumns + "fvalue REAL, svalue TEXT, owner TEXT NOT NULL)",
       "the table has a column 'owner' this store does not write"},
      {std::string("CREATE TABLE kv(") + kColumns + "fvalue REAL NOT NULL, svalue TEXT)",
       "the table's column 'fvalue' refuses empty values"},
      {std::string("CREATE TABLE kv(") + kColumns + "fvalue REAL, svalue TEXT);" +
           "CREATE TRIGGER frozen BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'saves are frozen'); END",
       "the table has a trigger 'frozen'"},
      // SQLite's own message, naming the constraint.
      {std::string("CREATE TABLE kv(") + kColumns + "fvalue REAL, svalue TEXT CHECK(length(svalue) > 0))",
       "CHECK constraint failed: length(svalue) > 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    // A directory for each row keeps the moved copies of one table away from the next.
    TempDir dir;
    const std::string path = dir.File("progress.db");
    RawExec(path, row.sql);
    LogCapture log;
    {
      KeyValueStore store(path);
      ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
      EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
      // The whole path is part of the expected text, so the log tells the player's file and where
      // it went.
      EXPECT_NE(log.lines[0].text.find("is damaged (" + row.reason + "); moved it to " + path + ".corrupt-"),
                std::string::npos)
          << log.lines[0].text;
      EXPECT_TRUE(store.persistent());
      // An empty text is what the length check above refuses, so this value shows that the new
      // table lacks the old one's constraint.
      store.SetString("Player", "");
      store.SetFloat("Volume", 0.5f);
    }
    // Still one line after the store has closed: its final save met no refusal.
    EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
    KeyValueStore store(path);
    EXPECT_TRUE(store.HasKey("Player"));
    EXPECT_EQ(store.GetFloat("Volume"), 0.5f);
  }
}

TEST_F(KeyValueStoreTest, AnEmptyFileIsSaidAndUsedAsAFreshStore) {
  // SQLite takes a zero-byte file for a new database, so without the store's warning this would
  // look like an ordinary first start.
  WriteFile(DbPath(), "");
  LogCapture log;
  {
    KeyValueStore store(DbPath());
    ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines[0].text.find("is an empty file (0 bytes)"), std::string::npos) << log.lines[0].text;
    EXPECT_TRUE(store.persistent());
    store.SetInt("Coins", 5);
  }
  EXPECT_EQ(KeyValueStore(DbPath()).GetInt("Coins"), 5);
}

TEST_F(KeyValueStoreTest, MissingDirectoriesAreCreated) {
  // None of the three directories exists yet, so creating just the last one would not be enough.
  const std::string path = m_dir.File("a/b/c/progress.db");
  LogCapture log;
  {
    KeyValueStore store(path);
    EXPECT_TRUE(store.persistent());
    store.SetInt("x", 5);
  }
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(KeyValueStore(path).GetInt("x"), 5);
}

TEST_F(KeyValueStoreTest, AnUnusableLocationRunsInMemoryWithOneLogLine) {
  // A plain file where the directory should be: no directory can be made, even as root.
  WriteFile(m_dir.File("blocker"), "not a directory");
  const std::string path = m_dir.File("blocker/progress.db");
  LogCapture log;
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.persistent());
    store.SetInt("x", 5);
    EXPECT_EQ(store.GetInt("x"), 5);
    // With no file behind the store, neither flush may fail or log, whether a set or a deletion is
    // pending.
    store.Flush();
    store.DeleteKey("x");
    store.Flush();
  }
  // Counted after the store is gone, so the single line covers opening, both flushes and the
  // destructor.
  EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_EQ(ReadFile(m_dir.File("blocker")), "not a directory");
}

}  // namespace
