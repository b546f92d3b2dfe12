// Damaged saves and bad saved values, each played through the built game from the consent scene
// to a won level 1 (headless, the autopilot at the controls, a script checking the way).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/RunProcess.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/LocalClock.h"
#include "support/LogCapture.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

#ifndef SKYFARE_BINARY
#error "the tests need SKYFARE_BINARY, the path of the built skyfare executable"
#endif

namespace {

using engine::KeyValueStore;
using skyfare::test::LogCapture;
using skyfare::test::ProcessResult;
using skyfare::test::RawExec;
using skyfare::test::TempDir;
namespace fs = std::filesystem;

// The first launch played to a won level 1: 1100 coins and level 2 unlocked.
const std::string kFirstLevel = SKYFARE_TEST_SCRIPTS "/first-level.script";

// A returning player's save: consent given, level 5 unlocked, 4321 coins, no daily reward due.
void SeedReturningPlayer(KeyValueStore& store) {
  for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"TermsShown", 1},
                                                                           {"userConsent", 1},
                                                                           {"UnlockLevel", 5},
                                                                           {"CurrentLevel", 5},
                                                                           {"TotalCash", 4321},
                                                                           {"PlayerLock0", 1},
                                                                           {"PlayerLock1", 0},
                                                                           {"PlayerLock2", 0},
                                                                           {"PlayerLock3", 0},
                                                                           {"SelectedPlayer", 0},
                                                                           {"isRated", 0},
                                                                           {"IsMusicAuio", 1},
                                                                           {"IsSoundAuio", 1}})
    store.SetInt(key, value);
  store.SetString("LastDateTime", engine::LocalClock::Now().ToText());
}

void SeedReturningPlayer(const std::string& path) {
  LogCapture quiet;
  KeyValueStore store(path);
  SeedReturningPlayer(store);
}

// The returning player's next session: the saved progress shows in the menu, level 1 is won.
// `saved` is what the store should hold at the end: 5321 coins, or 4321 when nothing is saved.
std::string ReturningPlayerScript() {
  return "expect scene Consent\n"
         "frames 2\n"
         "expect inactive TermsPanel\n"
         "wait 7.6\n"
         "expect scene Menu\n"
         "frames 2\n"
         "expect inactive DailyRewardPanel\n"
         "expect key TotalCash 4321\n"
         "expect key UnlockLevel 5\n"
         "click PLAY\n"
         "click \"Level 1\"\n"
         "click LevelPlay\n"
         "wait 5\n"
         "expect scene GamePlay\n"
         "wait 40\n"
         "expect active LevelComplete\n"
         "expect log \"autopilot summary: level 1 won\"\n"
         "expect key TotalCash 5321\n"
         "expect key UnlockLevel 5\n";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lines holding `pattern`, where a '*' stands for any text.
int CountLines(const std::string& text, const std::string& pattern) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    std::size_t at = 0;
    bool found = true;
    for (std::size_t from = 0; found && from <= pattern.size();) {
      const std::size_t star = std::min(pattern.find('*', from), pattern.size());
      at = line.find(pattern.substr(from, star - from), at);
      found = at != std::string::npos;
      at += star - from;
      from = star + 1;
    }
    n += found;
  }
  return n;
}

// One data directory and the built game run on it.
class SavedGame {
 public:
  SavedGame() {
    fs::create_directories(Data());
    fs::create_directories(State());
    // Reachable by the unprivileged user some cases play as.
    chmod(m_dir.path().c_str(), 0755);
    chmod(State().c_str(), 0777);
  }

  std::string Data() const { return m_dir.File("data"); }
  std::string State() const { return m_dir.File("state"); }
  std::string Db() const { return Data() + "/progress.db"; }

  // Plays `script` (a file, or the text of one) and returns the output.
  ProcessResult Play(const std::string& script, const std::function<bool()>& inChild = {}) {
    std::string file = script;
    if (script.find('\n') != std::string::npos) {
      file = m_dir.File("run" + std::to_string(m_runs) + ".script");
      WriteFile(file, script);
      chmod(file.c_str(), 0644);
    }
    return skyfare::test::RunProcess(SKYFARE_BINARY,
                                     {"--headless", "--autopilot", "--data-dir", Data(), "--script", file},
                                     {"XDG_STATE_HOME=" + State(), "DISPLAY", "WAYLAND_DISPLAY",
                                      "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"},
                                     m_dir.File("output" + std::to_string(m_runs++) + ".txt"), inChild);
  }

  // The databases moved aside, without their journals.
  std::vector<std::string> MovedAside() const {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(Data())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm"))
        paths.push_back(entry.path().string());
    }
    return paths;
  }

 private:
  TempDir m_dir;
  int m_runs = 0;
};

// ---------------------------------------------------------------------------------------------
// Damaged or unusable databases.

// A condition around the game's run (a lock held, a full disk) and its end.
struct Trouble {
  std::function<bool()> inChild = {};  // for the game's process
  std::function<void()> relieve = {};  // the condition goes away
  std::function<void()> cleanup = {};  // after the last check
  std::string skip = {};               // why this machine cannot make it
};

enum class Session { Fresh, Returning };
enum class OnDisk {
  MovedAside,  // the old file is moved aside byte for byte; a fresh one holds the won level (and
               // for a returning player, what was readable in the old one)
  Reused,      // the file itself holds the won level
  Untouched,   // byte for byte as it was; after the trouble goes, the next session saves again
  PlayedOn,    // the returning player's session saved into it
};

struct DamageCase {
  const char* name;
  // Damages or blocks the save in `game`; may return a condition lasting through the run.
  std::function<Trouble(SavedGame& game)> prepare;
  Session session;
  std::string line;  // the store's line, after "Saved store <path> "; empty: no line
  OnDisk onDisk;
};

// A child process holding the write lock (and with `exclusive`, every lock) until relieved.
Trouble HoldLock(const std::string& path, bool exclusive) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return {.skip = "no pipes"};
  std::fflush(nullptr);
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    close(release[1]);
    sqlite3* db = nullptr;
    const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE" : "BEGIN EXCLUSIVE";
    const bool held =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK &&
        (!exclusive || sqlite3_exec(db, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK);
    const char answer = held ? '1' : '0';
    (void)!write(ready[1], &answer, 1);
    char byte = 0;
    (void)!read(release[0], &byte, 1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char answer = '0';
  const bool held = holder > 0 && read(ready[0], &answer, 1) == 1 && answer == '1';
  close(ready[0]);
  auto relieve = [holder, fd = release[1]] {
    close(fd);
    if (holder > 0) waitpid(holder, nullptr, 0);
  };
  if (!held) {
    relieve();
    return {.skip = "the lock holder could not take the lock"};
  }
  return {.relieve = relieve};
}

// A tmpfs of 128 KiB over the data directory, in this test's own mount namespace, holding the
// save and filled to the last byte.
Trouble FullDisk(SavedGame& game) {
  static const std::string cannot = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("making the mounts private: ") + std::strerror(errno);
    return std::string();
  }();
  if (!cannot.empty()) return {.skip = "no private mount namespace for a small tmpfs (" + cannot + ")"};
  const std::string seed = ReadFile(game.Db());
  if (mount("tmpfs", game.Data().c_str(), "tmpfs", 0, "size=128k") != 0)
    return {.skip = std::string("cannot mount a tmpfs: ") + std::strerror(errno)};
  WriteFile(game.Db(), seed);
  const std::string filler = game.Data() + "/filler";
  {
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  return {.relieve = [filler] { fs::remove(filler); },
          .cleanup = [data = game.Data()] { umount2(data.c_str(), MNT_DETACH); }};
}

// As root, permissions do not stop writes: the game then plays as the unprivileged "nobody".
Trouble NoWritePermission(SavedGame& game) {
  chmod(game.Db().c_str(), 0444);
  chmod(game.Data().c_str(), 0555);
  Trouble t{.relieve = [&game] {
    chmod(game.Data().c_str(), 0755);
    chmod(game.Db().c_str(), 0644);
  }};
  if (geteuid() == 0) t.inChild = [] { return setgid(65534) == 0 && setuid(65534) == 0; };
  return t;
}

// A real save cut in half: the first page (the schema) is there, the table's page is not.
void CutInHalf(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }

// A game killed after two saves, its journal then cut inside the second: the first is readable.
Trouble JournalCutShort(SavedGame& game) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    auto* store = new KeyValueStore(game.Db());  // never closed: the process dies
    SeedReturningPlayer(*store);
    store->Flush();
    store->SetInt("TotalCash", 9999);
    store->Flush();
    raise(SIGKILL);
  }
  waitpid(child, nullptr, 0);
  const std::string journal = game.Db() + "-wal";
  if (!fs::exists(journal)) return {.skip = "the killed game left no journal"};
  fs::resize_file(journal, fs::file_size(journal) - 1000);
  return {};
}

const DamageCase kDamageCases[] = {
    {"Garbage",
     [](SavedGame& g) {
       WriteFile(g.Db(), std::string(3000, '\x5a') + "not a database");
       return Trouble{};
     },
     Session::Fresh, "is damaged (file is not a database); moved it to ", OnDisk::MovedAside},
    {"Truncated",
     [](SavedGame& g) {
       SeedReturningPlayer(g.Db());
       CutInHalf(g.Db());
       return Trouble{};
     },
     Session::Fresh, "is damaged (database disk image is malformed); moved it to ", OnDisk::MovedAside},
    // The page holding the end of a long text is gone; the rows before it are read.
    {"TruncatedAfterTheProgress",
     [](SavedGame& g) {
       {
         LogCapture quiet;
         KeyValueStore store(g.Db());
         SeedReturningPlayer(store);
         store.SetString("~Notes", std::string(20000, 'n'));  // the last key in the table's order
       }
       CutInHalf(g.Db());
       return Trouble{};
     },
     Session::Returning,
     "is damaged (database disk image is malformed); moved it to * and started a fresh one with the 14 saved "
     "keys still readable in it",
     OnDisk::MovedAside},
    {"JournalCutShort", JournalCutShort, Session::Returning, "", OnDisk::PlayedOn},
    {"EmptyFile",
     [](SavedGame& g) {
       WriteFile(g.Db(), "");
       return Trouble{};
     },
     Session::Fresh, "is an empty file (0 bytes); starting a fresh store in it", OnDisk::Reused},
    {"AnotherProgramsTables",
     [](SavedGame& g) {
       RawExec(g.Db(), "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ada', 5)");
       return Trouble{};
     },
     Session::Fresh,
     "is damaged (it holds another program's tables ('scores'), not saved progress); moved it to ",
     OnDisk::MovedAside},
    {"IntegersKeptAsText",
     [](SavedGame& g) {
       RawExec(
           g.Db(),
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue TEXT, fvalue REAL, "
           "svalue TEXT)");
       return Trouble{};
     },
     Session::Fresh,
     "is damaged (the table's column 'ivalue' is of type TEXT, which changes the values saved in it); moved "
     "it to ",
     OnDisk::MovedAside},
    {"IntegerKey",
     [](SavedGame& g) {
       RawExec(g.Db(),
               "CREATE TABLE kv(key INTEGER PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue REAL, svalue "
               "TEXT)");
       return Trouble{};
     },
     Session::Fresh,
     "is damaged (the table's column 'key' is of type INTEGER, which changes the values saved in it); moved "
     "it to ",
     OnDisk::MovedAside},
    {"ADirectory",
     [](SavedGame& g) {
       fs::create_directories(g.Db());
       WriteFile(g.Db() + "/notes.txt", "kept");
       return Trouble{};
     },
     Session::Fresh, "is damaged (a directory stands in its place); moved it to ", OnDisk::MovedAside},
    {"NoWritePermission",
     [](SavedGame& g) {
       SeedReturningPlayer(g.Db());
       return NoWritePermission(g);
     },
     Session::Returning,
     "cannot be written (attempt to write a readonly database); loaded 14 saved keys read-only",
     OnDisk::Untouched},
    {"FullDisk",
     [](SavedGame& g) {
       SeedReturningPlayer(g.Db());
       return FullDisk(g);
     },
     Session::Returning, "cannot be written (", OnDisk::Untouched},
    {"LockedByAnotherProcess",
     [](SavedGame& g) {
       SeedReturningPlayer(g.Db());
       return HoldLock(g.Db(), false);
     },
     Session::Returning, "cannot be written (database is locked); loaded 14 saved keys read-only",
     OnDisk::Untouched},
    {"LockedExclusively",
     [](SavedGame& g) {
       SeedReturningPlayer(g.Db());
       return HoldLock(g.Db(), true);
     },
     Session::Returning, "cannot be written (database is locked); loaded 14 saved keys read-only",
     OnDisk::Untouched},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedSaveGame : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSaveGame, SaysWhatHappenedKeepsTheFileAndPlaysToAWonLevel) {
  const DamageCase& c = GetParam();
  SavedGame game;
  Trouble trouble = c.prepare(game);
  struct Cleanup {
    std::function<void()> run;
    ~Cleanup() {
      if (run) run();
    }
  } cleanup{trouble.cleanup};
  // What lay at the save's place before the game ran: a file's bytes, or a directory's file.
  const std::string before =
      fs::is_directory(game.Db()) ? ReadFile(game.Db() + "/notes.txt") : ReadFile(game.Db());
  if (!trouble.skip.empty()) GTEST_SKIP() << trouble.skip;

  const ProcessResult run =
      game.Play(c.session == Session::Fresh ? kFirstLevel : ReturningPlayerScript(), trouble.inChild);
  if (trouble.relieve) trouble.relieve();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (c.line.empty()) {
    EXPECT_EQ(CountLines(run.output, "Saved store "), 0) << run.output;
  } else {
    const std::string line = "Saved store " + game.Db() + " " + c.line;
    EXPECT_EQ(CountLines(run.output, line), 1) << "expected one line with: " << line << "\n" << run.output;
  }

  LogCapture log;
  switch (c.onDisk) {
    case OnDisk::MovedAside: {
      const std::vector<std::string> moved = game.MovedAside();
      ASSERT_EQ(moved.size(), 1u) << run.output;
      const bool directory = fs::is_directory(moved[0]);
      EXPECT_TRUE((directory ? ReadFile(moved[0] + "/notes.txt") : ReadFile(moved[0])) == before)
          << moved[0] << " is not what lay there before";
      [[fallthrough]];
    }
    case OnDisk::Reused: {
      KeyValueStore saved(game.Db());
      const bool fresh = c.session == Session::Fresh;
      EXPECT_EQ(saved.GetInt("TotalCash"), fresh ? 1100 : 5321);
      EXPECT_EQ(saved.GetInt("UnlockLevel"), fresh ? 2 : 5);
      break;
    }
    case OnDisk::Untouched: {
      EXPECT_TRUE(ReadFile(game.Db()) == before) << "the save changed";
      EXPECT_EQ(CountLines(run.output, "Saved store " + game.Db() + " is read-only: "), 1) << run.output;
      // The trouble gone, the same save plays on and this session's coins reach the file.
      const ProcessResult next = game.Play(ReturningPlayerScript());
      EXPECT_EQ(next.exitCode, 0) << next.output;
      EXPECT_EQ(CountLines(next.output, "Saved store "), 0) << next.output;
      EXPECT_EQ(KeyValueStore(game.Db()).GetInt("TotalCash"), 5321);
      break;
    }
    case OnDisk::PlayedOn: EXPECT_EQ(KeyValueStore(game.Db()).GetInt("TotalCash"), 5321); break;
  }
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

INSTANTIATE_TEST_SUITE_P(ThroughTheGame, DamagedSaveGame, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Bad saved values.

enum class Daily { Offered, Claimed, NotOffered };

struct Saved {
  const char* key;
  int value;
  int within = 0;  // the float balance of the store rounds large sums
};

struct ValueCase {
  const char* name;
  std::function<void(KeyValueStore&)> seed;  // into an otherwise fresh save
  std::string warning;                       // the one warning line; empty: none about the key
  const char* about;                         // in every warning about the case
  Daily daily;
  std::vector<Saved> after;                                  // on disk after the won level
  std::function<void(const KeyValueStore&)> alsoAfter = {};  // further checks of the save
  // The menu's way into level 1.
  std::string menu = "click PLAY\nclick \"Level 1\"\nclick LevelPlay\n";
};

std::function<void(KeyValueStore&)> SetInt(const char* key, int value) {
  return [=](KeyValueStore& s) { s.SetInt(key, value); };
}
std::function<void(KeyValueStore&)> SetText(const char* key, const char* value) {
  return [=](KeyValueStore& s) { s.SetString(key, value); };
}

std::string Outside(const char* key, int value, const char* range, int used) {
  return "Saved \"" + std::string(key) + "\" " + std::to_string(value) + " is outside " + range + "; using " +
         std::to_string(used);
}
std::string NotADate(const std::string& text) {
  return "Daily reward: saved \"LastDateTime\" \"" + text + "\" is not a date; taken as missing";
}

// The last claim was written today: tomorrow's offer comes.
void ClaimedToday(const KeyValueStore& s) {
  const auto last = engine::LocalDateTime::FromText(s.GetString("LastDateTime"));
  ASSERT_TRUE(last) << s.GetString("LastDateTime");
  EXPECT_EQ(last->DayNumber(), engine::LocalClock::Now().DayNumber());
}

const ValueCase kValueCases[] = {
    {"CurrentLevelZero",
     SetInt("CurrentLevel", 0),
     Outside("CurrentLevel", 0, "1..15", 1),
     "CurrentLevel",
     Daily::Offered,
     {{"CurrentLevel", 1}, {"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"CurrentLevelPastTheLast",
     SetInt("CurrentLevel", 16),
     Outside("CurrentLevel", 16, "1..15", 15),
     "CurrentLevel",
     Daily::Offered,
     {{"CurrentLevel", 1}, {"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"CurrentLevelNegative",
     SetInt("CurrentLevel", -5),
     Outside("CurrentLevel", -5, "1..15", 1),
     "CurrentLevel",
     Daily::Offered,
     {{"CurrentLevel", 1}, {"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"CurrentLevelIntMax",
     SetInt("CurrentLevel", INT_MAX),
     Outside("CurrentLevel", INT_MAX, "1..15", 15),
     "CurrentLevel",
     Daily::Offered,
     {{"CurrentLevel", 1}, {"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"CurrentLevelAsText",
     SetText("CurrentLevel", "7"),
     "Saved \"CurrentLevel\" is not an integer; using 1",
     "CurrentLevel",
     Daily::Offered,
     {{"CurrentLevel", 1}, {"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"UnlockLevelZero",
     SetInt("UnlockLevel", 0),
     Outside("UnlockLevel", 0, "1..15", 1),
     "UnlockLevel",
     Daily::Offered,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"UnlockLevelPastTheLast",
     SetInt("UnlockLevel", 16),
     Outside("UnlockLevel", 16, "1..15", 15),
     "UnlockLevel",
     Daily::NotOffered,
     {{"UnlockLevel", 15}, {"TotalCash", 1100}}},
    {"UnlockLevelNegative",
     SetInt("UnlockLevel", -5),
     Outside("UnlockLevel", -5, "1..15", 1),
     "UnlockLevel",
     Daily::Offered,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}}},
    {"UnlockLevelIntMax",
     SetInt("UnlockLevel", INT_MAX),
     Outside("UnlockLevel", INT_MAX, "1..15", 15),
     "UnlockLevel",
     Daily::NotOffered,
     {{"UnlockLevel", 15}, {"TotalCash", 1100}}},
    {"SelectedPlayerPastTheLast",
     SetInt("SelectedPlayer", 4),
     Outside("SelectedPlayer", 4, "0..3", 3),
     "SelectedPlayer",
     Daily::Offered,
     {{"SelectedPlayer", 3}, {"TotalCash", 1100}}},
    {"SelectedPlayerNegative",
     SetInt("SelectedPlayer", -1),
     Outside("SelectedPlayer", -1, "0..3", 0),
     "SelectedPlayer",
     Daily::Offered,
     {{"SelectedPlayer", 0}, {"TotalCash", 1100}}},
    {"SelectedPlayerIntMax",
     SetInt("SelectedPlayer", INT_MAX),
     Outside("SelectedPlayer", INT_MAX, "0..3", 3),
     "SelectedPlayer",
     Daily::Offered,
     {{"SelectedPlayer", 3}, {"TotalCash", 1100}}},
    {"TotalCashNegative",
     SetInt("TotalCash", -5),
     Outside("TotalCash", -5, "0..2147483647", 0),
     "TotalCash",
     Daily::Offered,
     {{"TotalCash", 1000}}},
    {"TotalCashAsText",
     SetText("TotalCash", "lots"),
     "Saved \"TotalCash\" is not an integer; using 0",
     "TotalCash",
     Daily::Offered,
     {{"TotalCash", 1000}}},
    // The reward stops at the largest balance instead of wrapping to a debt.
    {"TotalCashAtTheTop",
     SetInt("TotalCash", INT_MAX),
     "",
     "TotalCash",
     Daily::Offered,
     {{"TotalCash", INT_MAX}}},
    {"TotalCashNearTheTop",
     SetInt("TotalCash", INT_MAX - 10),
     "",
     "TotalCash",
     Daily::Offered,
     {{"TotalCash", INT_MAX}}},
    // Red Comet (1500) bought and ridden: the balance falls by the price and the reward is paid.
    {"TotalCashAtTheTopBuysAVehicle",
     SetInt("TotalCash", INT_MAX),
     "",
     "TotalCash",
     Daily::Offered,
     {{"TotalCash", INT_MAX - 1500 + 1000, 128}, {"PlayerLock1", 1}, {"SelectedPlayer", 1}},
     {},
     "click \"VEHICLE STORE\"\nclick Next\nclick Buy\nexpect key PlayerLock1 1\nwait 3.1\nclick Buy\n"},
    {"PlayerLockPastTheVehicles",
     SetInt("PlayerLock7", 1),
     "Saved \"PlayerLock7\" names no vehicle (the store has 4); ignored",
     "PlayerLock7",
     Daily::Offered,
     {{"PlayerLock7", 1}, {"PlayerLock0", 1}, {"SelectedPlayer", 0}, {"TotalCash", 1100}}},
    {"PlayerLockNegative",
     SetInt("PlayerLock-1", 1),
     "Saved \"PlayerLock-1\" names no vehicle (the store has 4); ignored",
     "PlayerLock-1",
     Daily::Offered,
     {{"PlayerLock-1", 1}, {"PlayerLock0", 1}, {"TotalCash", 1100}}},
    // Claimable once: the claim is saved, and the next launch the same day offers nothing.
    {"LastDateTimeGarbage",
     SetText("LastDateTime", "yesterday"),
     NotADate("yesterday"),
     "LastDateTime",
     Daily::Claimed,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}},
     ClaimedToday},
    {"LastDateTimeImpossible",
     SetText("LastDateTime", "2026-02-30 08:00:00"),
     NotADate("2026-02-30 08:00:00"),
     "LastDateTime",
     Daily::Claimed,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}},
     ClaimedToday},
    {"LastDateTimeNotText",
     SetInt("LastDateTime", 20261225),
     NotADate(""),
     "LastDateTime",
     Daily::Claimed,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}},
     ClaimedToday},
    // Not claimable today, and not never: the date is rewritten to today.
    {"LastDateTimeInTheFuture",
     SetText("LastDateTime", "9999-12-31 23:59:59"),
     "Daily reward: last claim 9999-12-31 23:59:59 is after today ",
     "Daily reward",
     Daily::NotOffered,
     {{"UnlockLevel", 2}, {"TotalCash", 1100}},
     ClaimedToday},
};

std::string FirstLaunchScript(const ValueCase& c) {
  std::string script =
      "expect scene Consent\n"
      "frames 2\n"
      "click \"YES, GLADLY\"\n"
      "wait 7.6\n"
      "expect scene Menu\n"
      "frames 2\n";
  switch (c.daily) {
    case Daily::Offered: script += "expect active DailyRewardPanel\nclick LATER\n"; break;
    case Daily::Claimed: script += "expect active DailyRewardPanel\nclick CLAIM\n"; break;
    case Daily::NotOffered: script += "expect inactive DailyRewardPanel\n"; break;
  }
  return script + c.menu +
         "wait 5\n"
         "expect scene GamePlay\n"
         "wait 40\n"
         "expect active LevelComplete\n"
         "expect log \"autopilot summary: level 1 won\"\n";
}

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class BadSavedValueGame : public ::testing::TestWithParam<ValueCase> {};

TEST_P(BadSavedValueGame, IsClampedWithOneWarningAndTheLevelIsWon) {
  const ValueCase& c = GetParam();
  SavedGame game;
  {
    LogCapture quiet;
    KeyValueStore store(game.Db());
    c.seed(store);
  }
  const ProcessResult run = game.Play(FirstLaunchScript(c));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Every warning naming the key: exactly the expected one, or none.
  std::istringstream lines(run.output);
  std::vector<std::string> warnings;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("[warning]") && line.find(c.about) != std::string::npos) warnings.push_back(line);
  if (c.warning.empty()) {
    EXPECT_TRUE(warnings.empty()) << run.output;
  } else {
    ASSERT_EQ(warnings.size(), 1u) << run.output;
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }

  LogCapture log;
  {
    const KeyValueStore saved(game.Db());
    for (const Saved& s : c.after) {
      SCOPED_TRACE(s.key);
      ASSERT_TRUE(saved.HasKey(s.key));
      EXPECT_NEAR(saved.GetInt(s.key), s.value, s.within);
    }
    if (c.alsoAfter) c.alsoAfter(saved);
  }
  EXPECT_TRUE(log.lines.empty()) << log.Joined();

  if (c.daily == Daily::Claimed) {
    const ProcessResult again = game.Play(
        "expect scene Consent\nframes 2\nwait 7.6\nexpect scene Menu\nframes 2\nexpect inactive "
        "DailyRewardPanel\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
  }
}

INSTANTIATE_TEST_SUITE_P(ThroughTheGame, BadSavedValueGame, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
