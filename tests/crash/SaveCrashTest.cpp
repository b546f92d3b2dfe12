// The built game killed with SIGKILL at random moments while it plays: after every kill the saved
// store opens, passes SQLite's full integrity check and holds everything the game had committed,
// and the next run plays on from the saved progress to the end of the campaign.
//
// What was committed comes from the game's own log file: each commit writes "Saving KEY = VALUE"
// lines before it and "Saved ..." lines once it is on disk (KeyValueStore). A kill between the two
// may leave either side on disk; anything else is a lost or invented value.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "engine/platform/LocalClock.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultKills = 200;
constexpr int kCampaigns = 4;  // side by side, each with its own saved game and a share of the kills
constexpr std::uint32_t kDefaultSeed = 20261225;
constexpr int kMaxAttemptsPerPhase = 80;
constexpr auto kAttemptTimeout = std::chrono::minutes(5);

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// ---- Saved values, as the store keeps them and as its log lines show them ------------------------

struct Value {
  int type = 0;  // 0 int, 1 float, 2 text (the store's type column)
  std::int64_t i = 0;
  double f = 0.0;
  std::string s;
  bool cut = false;  // a long text the log shows only in part
  bool operator==(const Value& o) const {
    if (type != o.type) return false;
    if (type == 0) return i == o.i;
    if (type == 1) return static_cast<float>(f) == static_cast<float>(o.f);
    if (!cut && !o.cut) return s == o.s;
    const std::size_t n = std::min(s.size(), o.s.size());
    return s.compare(0, n, o.s, 0, n) == 0;
  }
};

using State = std::map<std::string, Value>;

std::string Show(const Value& v) {
  if (v.type == 0) return std::to_string(v.i);
  if (v.type == 1) return std::to_string(v.f) + "f";
  return "\"" + v.s + "\"";
}

std::string Show(const State& s) {
  std::string out;
  for (const auto& [k, v] : s) out += (out.empty() ? "" : ", ") + k + " = " + Show(v);
  return "{" + out + "}";
}

// One change as a commit line states it: a value, a deleted key, or every key gone.
struct Change {
  enum Kind { Set, Delete, DeleteAll } kind = Set;
  std::string key;
  Value value;
};

void Apply(State& state, const Change& c) {
  if (c.kind == Change::DeleteAll) state.clear();
  if (c.kind == Change::Delete) state.erase(c.key);
  if (c.kind == Change::Set) state[c.key] = c.value;
}

std::optional<Value> ParseValue(const std::string& text) {
  Value v;
  if (!text.empty() && text[0] == '"') {
    v.type = 2;
    std::size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\' || i + 1 >= text.size()) {
        v.s.push_back(text[i]);
        continue;
      }
      const char e = text[++i];
      if (e == 'n') {
        v.s.push_back('\n');
      } else if (e == 'x' && i + 2 < text.size()) {
        v.s.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        v.s.push_back(e);
      }
    }
    if (i >= text.size()) return std::nullopt;
    v.cut = text.compare(i + 1, std::string::npos, "...") == 0;
    return v;
  }
  try {
    if (!text.empty() && text.back() == 'f') {
      v.type = 1;
      v.f = std::stod(text.substr(0, text.size() - 1));
    } else {
      std::size_t used = 0;
      v.i = std::stoll(text, &used);
      if (used != text.size()) return std::nullopt;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return v;
}

// "KEY = VALUE", "KEY deleted" or "all keys deleted".
std::optional<Change> ParseChange(const std::string& text) {
  Change c;
  if (text == "all keys deleted") {
    c.kind = Change::DeleteAll;
    return c;
  }
  if (const std::size_t eq = text.find(" = "); eq != std::string::npos) {
    c.key = text.substr(0, eq);
    auto v = ParseValue(text.substr(eq + 3));
    if (!v) return std::nullopt;
    c.value = *v;
    return c;
  }
  constexpr std::string_view kDeleted = " deleted";
  if (text.size() > kDeleted.size() && text.ends_with(kDeleted)) {
    c.kind = Change::Delete;
    c.key = text.substr(0, text.size() - kDeleted.size());
    return c;
  }
  return std::nullopt;
}

// The commits one run's log tells of: those on disk, and the one under way when the run died.
struct CommitLog {
  std::vector<std::vector<Change>> committed;
  std::vector<Change> pending;  // "Saving" lines not yet followed by "Saved"
  std::string problem;          // a line the test cannot read
};

CommitLog ReadCommits(const std::string& log) {
  CommitLog out;
  std::istringstream in(log);
  bool inSaved = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tag = line.find("[debug] ");
    if (tag == std::string::npos) continue;
    std::string rest = line.substr(tag + 8);
    const bool saving = rest.starts_with("Saving ");
    const bool saved = rest.starts_with("Saved ");
    if (!saving && !saved) continue;
    // A line the kill cut short: its commit had not begun, since every "Saving" line comes first.
    if (!in.good() && !log.ends_with('\n')) break;
    auto change = ParseChange(rest.substr(saving ? 7 : 6));
    if (!change) {
      out.problem = "unreadable commit line: " + line;
      continue;
    }
    if (saving) {
      if (inSaved) out.pending.clear();
      inSaved = false;
      out.pending.push_back(*change);
    } else if (!inSaved) {
      // The first "Saved" line: the whole transaction is on disk.
      inSaved = true;
      out.committed.push_back(out.pending);
    }
  }
  if (inSaved) out.pending.clear();
  return out;
}

// ---- The store on disk ---------------------------------------------------------------------------

struct DiskCheck {
  std::string integrity;  // "ok" when sound
  State state;
  std::string error;
};

// Copies the store with its journal and checks the copy, so the next run recovers the real one itself.
DiskCheck ReadStore(const std::string& dataDir, const std::string& scratch) {
  DiskCheck out;
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  const std::string db = dataDir + "/progress.db";
  if (!fs::exists(db)) {
    out.integrity = "ok";  // killed before the store was created
    return out;
  }
  for (const char* suffix : {"", "-wal", "-shm"})
    if (fs::exists(db + suffix)) fs::copy_file(db + suffix, scratch + "/progress.db" + suffix, ec);
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2((scratch + "/progress.db").c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out.error = std::string("open: ") + sqlite3_errmsg(handle);
    sqlite3_close(handle);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out.integrity += (out.integrity.empty() ? "" : "; ") + std::string(t ? t : "");
    }
  } else {
    out.error = std::string("integrity_check: ") + sqlite3_errmsg(handle);
  }
  sqlite3_finalize(stmt);
  bool hasTable = false;
  if (sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE name = 'kv'", -1, &stmt, nullptr) == SQLITE_OK)
    hasTable = sqlite3_step(stmt) == SQLITE_ROW;
  sqlite3_finalize(stmt);
  if (hasTable &&
      sqlite3_prepare_v2(handle, "SELECT key, type, ivalue, fvalue, svalue FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Value v;
      v.type = sqlite3_column_int(stmt, 1);
      v.i = sqlite3_column_int64(stmt, 2);
      v.f = sqlite3_column_double(stmt, 3);
      if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4))) v.s = t;
      out.state[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = v;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(handle);

  // The game's own reader takes the copy as it is: nothing moved aside, every key read.
  engine::KeyValueStore store(scratch + "/progress.db");
  if (!store.persistent() || store.readOnly() || store.size() != out.state.size())
    out.error += "the game's store does not read it back (" + std::to_string(store.size()) + " of " +
                 std::to_string(out.state.size()) + " keys)";
  return out;
}

// ---- One run of the game, killed or not ---------------------------------------------------------

struct KillPlan {
  enum Mode { None, AtCommit, AtTime } mode = None;
  int commit = 1;                       // AtCommit: at this commit's first "Saving" line...
  std::chrono::microseconds spin{0};    // ...after this much longer
  std::chrono::microseconds delay{0};   // AtTime: this long after the start
};

struct RunResult {
  bool killed = false;
  int exitCode = -1;
  int commitsSeen = 0;
  Clock::duration took{};
  std::string log;
  std::string output;
  std::string error;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int CountSavingGroups(const std::string& text, bool& lastWasSaved) {
  int groups = 0;
  std::size_t at = 0;
  while ((at = text.find("[debug] Sav", at)) != std::string::npos) {
    const bool saving = text.compare(at + 8, 7, "Saving ") == 0;
    if (saving && lastWasSaved) ++groups;
    lastWasSaved = !saving;
    at += 8;
  }
  return groups;
}

RunResult RunGame(const std::vector<std::string>& args, const std::string& stateHome, const std::string& logPath,
                  const std::string& outputPath, const KillPlan& plan) {
  RunResult r;
  std::error_code ec;
  fs::create_directories(fs::path(logPath).parent_path(), ec);
  { std::ofstream(logPath, std::ios::out | std::ios::trunc); }  // this run's lines alone, and a file to watch

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (!entry.starts_with("XDG_STATE_HOME=") && !entry.starts_with("SDL_AUDIODRIVER=")) env.push_back(entry);
  }
  env.push_back("XDG_STATE_HOME=" + stateHome);
  env.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{SKYFARE_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  inotify_add_watch(watch, logPath.c_str(), IN_MODIFY);
  const int logFd = open(logPath.c_str(), O_RDONLY | O_CLOEXEC);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, SKYFARE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.error = "posix_spawn failed";
    close(watch);
    close(logFd);
    return r;
  }
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));

  std::string seen;
  std::size_t scanned = 0;
  bool lastWasSaved = true;
  int groupsBegun = 0;
  bool sentKill = false;
  auto kill = [&](std::chrono::microseconds spin) {
    for (const auto until = Clock::now() + spin; Clock::now() < until;) {
    }
    ::kill(pid, SIGKILL);
    sentKill = true;
  };

  for (;;) {
    // The one wait on the real clock in this test: a timed kill's moment.
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::seconds(1));
    const auto elapsed = Clock::now() - start;
    if (!sentKill && elapsed > kAttemptTimeout) {
      r.error = "the run took longer than the time allowed";
      kill(std::chrono::microseconds(0));
    }
    if (!sentKill && plan.mode == KillPlan::AtTime) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(plan.delay - elapsed);
      if (left.count() <= 0) {
        kill(std::chrono::microseconds(0));
      } else {
        wait = std::min(wait, left);
      }
    }
    pollfd fds[2] = {{pidFd, POLLIN, 0}, {watch, POLLIN, 0}};
    const timespec ts{static_cast<time_t>(wait.count() / 1000000), static_cast<long>(wait.count() % 1000000) * 1000};
    ppoll(fds, 2, &ts, nullptr);
    if (fds[1].revents & POLLIN) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) {
      }
    }
    char buf[8192];
    for (ssize_t n; (n = read(logFd, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
    // Whole lines only: the rest of a line may still be on its way.
    if (const std::size_t end = seen.rfind('\n'); end != std::string::npos && end + 1 > scanned) {
      groupsBegun += CountSavingGroups(seen.substr(scanned, end + 1 - scanned), lastWasSaved);
      scanned = end + 1;
    }
    if (!sentKill && plan.mode == KillPlan::AtCommit && groupsBegun >= plan.commit) kill(plan.spin);
    if (fds[0].revents & POLLIN) break;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.took = Clock::now() - start;
  close(pidFd);
  close(watch);
  close(logFd);
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.commitsSeen = groupsBegun;
  r.log = ReadFile(logPath);
  r.output = ReadFile(outputPath);
  return r;
}

// ---- The campaign: the phases of play and the step that moves each on ----------------------------

int Int(const State& s, const std::string& key, int fallback = 0) {
  auto it = s.find(key);
  return it != s.end() && it->second.type == 0 ? static_cast<int>(it->second.i) : fallback;
}

struct Step {
  std::string kind;  // runs of one kind share their figures
  std::vector<std::string> args;
  int level = 0;
};

Step ScriptRun(const std::string& name, const std::string& dataDir) {
  const std::string path = std::string(SKYFARE_SOURCE_DIR) + "/tests/scripts/saves/" + name;
  return Step{name, {"--headless", "--data-dir", dataDir, "--script", path}, 0};
}

Step LevelRun(int n, const std::string& dataDir) {
  return Step{"level " + std::to_string(n),
              {"--headless", "--autopilot", "--level", std::to_string(n), "--data-dir", dataDir}, n};
}

// A phase of play: the run that moves it on from the saved state, and the saved state that ends it.
struct Phase {
  const char* name;
  Step (*step)(const State&, const std::string& dataDir);
  bool (*done)(const State&);  // null: runs until the kills are spent, then once more without one
};

const std::vector<Phase>& Phases() {
  static const std::vector<Phase> phases = {
      {"first launch and daily reward",
       [](const State& s, const std::string& d) {
         return ScriptRun(Int(s, "TermsShown") == 1 ? "claim.script" : "first-launch.script", d);
       },
       [](const State& s) { return Int(s, "TermsShown") == 1 && Int(s, "UnlockLevel") >= 2; }},
      {"level 2", [](const State&, const std::string& d) { return LevelRun(2, d); },
       [](const State& s) { return Int(s, "UnlockLevel") >= 3; }},
      {"level 3", [](const State&, const std::string& d) { return LevelRun(3, d); },
       [](const State& s) { return Int(s, "UnlockLevel") >= 4; }},
      {"vehicle store",
       [](const State& s, const std::string& d) {
         return ScriptRun(Int(s, "PlayerLock1") == 1 ? "ride.script" : "buy.script", d);
       },
       [](const State& s) { return Int(s, "PlayerLock1") == 1 && Int(s, "SelectedPlayer") == 1; }},
      {"level 4 on the Red Comet", [](const State&, const std::string& d) { return LevelRun(4, d); },
       [](const State& s) { return Int(s, "UnlockLevel") >= 5; }},
      {"settings", [](const State&, const std::string& d) { return ScriptRun("settings.script", d); }, nullptr},
  };
  return phases;
}

// Per kind of run, shared by the campaigns: the longest run and the most commits of a run that was
// not killed, which bound where a kill may land. Until a run of the kind ends by itself, the longest
// killed one stands in, half as long again.
struct Figures {
  struct Kind {
    Clock::duration longest{};
    int commits = 0;
    bool whole = false;
  };
  std::mutex m;
  std::map<std::string, Kind> byKind;
  void Note(const std::string& kind, const RunResult& run) {
    std::lock_guard lock(m);
    Kind& k = byKind[kind];
    if (!run.killed && !k.whole) k = Kind{{}, 0, true};
    if (run.killed && k.whole) return;
    k.longest = std::max(k.longest, run.took);
    k.commits = std::max(k.commits, run.commitsSeen);
  }
  KillPlan Plan(const std::string& kind, std::mt19937& rng) {
    Kind k;
    {
      std::lock_guard lock(m);
      if (auto it = byKind.find(kind); it != byKind.end()) k = it->second;
    }
    KillPlan plan;
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
      plan.mode = KillPlan::AtCommit;
      plan.commit = std::uniform_int_distribution<int>(1, std::max(k.commits, 2))(rng);
      plan.spin = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(rng));
    } else {
      plan.mode = KillPlan::AtTime;
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(k.longest).count();
      if (!k.whole) us = std::max<long long>(us * 3 / 2, 500000);
      plan.delay = std::chrono::microseconds(std::uniform_int_distribution<long long>(0, us)(rng));
    }
    return plan;
  }
};

struct Tally {
  int kills = 0;
  int killsAtCommit = 0;
  int runs = 0;
  int pendingLanded = 0;  // kills that left the commit under way on disk
  int pendingLost = 0;    // ... or rolled it back
  std::vector<std::string> failures;
};

void RunCampaign(int index, int kills, std::uint32_t seed, Figures& figures, Tally& tally) {
  skyfare::test::TempDir dir;
  const std::string dataDir = dir.File("data");
  const std::string stateHome = dir.File("state");
  const std::string logPath = stateHome + "/skyfare/skyfare.log";
  std::mt19937 rng(seed + static_cast<std::uint32_t>(index) * 7919u);
  auto fail = [&](std::string why) { tally.failures.push_back("campaign " + std::to_string(index) + ": " + why); };

  State committed;  // what the game has on disk, as its logs tell
  const std::size_t phases = Phases().size();
  int killsLeft = kills;
  for (std::size_t phase = 0; phase < phases; ++phase) {
    // Kills are shared out over the phases still to come; a phase that ends early passes its share on.
    int phaseKills = killsLeft / static_cast<int>(phases - phase);
    int attempts = 0;
    const auto done = Phases()[phase].done;
    bool cleanRun = false;
    while (done ? !done(committed) : (killsLeft > 0 || !cleanRun)) {
      if (!done) phaseKills = killsLeft;
      if (++attempts > kMaxAttemptsPerPhase) return fail(std::string(Phases()[phase].name) + ": no progress");
      const Step step = Phases()[phase].step(committed, dataDir);
      // The daily reward depends on the calendar, which the test sets through the saved last claim:
      // a claim after a kill that came once the day's offer was made is a visit on another day, and
      // the later menus must not meet a new day's offer should the run cross midnight.
      auto setLastClaim = [&](const std::string& when) {
        engine::KeyValueStore store(dataDir + "/progress.db");
        store.SetString("LastDateTime", when);
        store.Save();
        committed["LastDateTime"] = Value{2, 0, 0.0, when, false};
      };
      const std::string today = engine::LocalClock::Now().ToText();
      const auto last = committed.find("LastDateTime");
      if (last != committed.end() && step.kind == "claim.script") setLastClaim("2000-01-01 12:00:00");
      if (last != committed.end() && step.kind != "claim.script" && last->second.s.compare(0, 10, today, 0, 10) != 0)
        setLastClaim(today);
      const KillPlan plan = phaseKills > 0 ? figures.Plan(step.kind, rng) : KillPlan{};
      const RunResult run = RunGame(step.args, stateHome, logPath, dir.File("output.txt"), plan);
      ++tally.runs;
      if (std::getenv("SKYFARE_KILL_TRACE"))
        std::printf("campaign %d %s: plan %d commit %d delay %lld us -> killed %d exit %d, %d commits, %lld ms\n", index,
                    step.kind.c_str(), static_cast<int>(plan.mode), plan.commit,
                    static_cast<long long>(plan.delay.count()), run.killed, run.exitCode, run.commitsSeen,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(run.took).count()));
      const std::string where = std::string(Phases()[phase].name) + ", run " + std::to_string(attempts) + " (" + step.kind + ")";
      if (!run.error.empty()) return fail(where + ": " + run.error + "\n" + run.output);
      figures.Note(step.kind, run);
      if (run.killed) {
        --phaseKills;
        --killsLeft;
        ++tally.kills;
        if (plan.mode == KillPlan::AtCommit) ++tally.killsAtCommit;
      } else {
        if (run.exitCode != 0) return fail(where + ": exit code " + std::to_string(run.exitCode) + "\n" + run.output);
        if (step.level > 0 &&
            run.output.find("level " + std::to_string(step.level) + " won") == std::string::npos)
          return fail(where + ": the level was not won\n" + run.output);
        cleanRun = true;
      }
      // The game opened what the last kill left as it is: no damage found, nothing moved aside.
      for (const char* sign : {"is damaged", "cannot be written", "cannot save progress", "final save failed"})
        if (run.log.find(sign) != std::string::npos) return fail(where + ": the store complained\n" + run.log);
      for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
          return fail(where + ": a store was moved aside: " + entry.path().string());

      const CommitLog commits = ReadCommits(run.log);
      if (!commits.problem.empty()) return fail(where + ": " + commits.problem);
      for (const auto& group : commits.committed)
        for (const Change& c : group) Apply(committed, c);
      State withPending = committed;
      for (const Change& c : commits.pending) Apply(withPending, c);

      const DiskCheck disk = ReadStore(dataDir, dir.File("check"));
      if (!disk.error.empty()) return fail(where + ": " + disk.error);
      if (disk.integrity != "ok") return fail(where + ": integrity_check: " + disk.integrity);
      if (disk.state == committed) {
        if (!commits.pending.empty()) ++tally.pendingLost;
      } else if (!commits.pending.empty() && disk.state == withPending) {
        ++tally.pendingLanded;
        committed = withPending;
      } else {
        return fail(where + ": the store lost or changed committed values\n  committed: " + Show(committed) +
                    (commits.pending.empty() ? "" : "\n  with the commit under way: " + Show(withPending)) +
                    "\n  on disk: " + Show(disk.state));
      }
    }
  }
  if (killsLeft > 0) fail("only " + std::to_string(kills - killsLeft) + " of " + std::to_string(kills) + " kills landed");

  // Played through: three levels won (1000 each), the Red Comet bought (1500), level 2 given by the reward.
  const State& s = committed;
  const std::vector<std::pair<const char*, int>> expected = {
      {"TotalCash", 100 + 3 * 1000 - 1500}, {"UnlockLevel", 5}, {"CurrentLevel", 4}, {"PlayerLock0", 1},
      {"PlayerLock1", 1}, {"SelectedPlayer", 1}, {"TermsShown", 1}, {"userConsent", 1}};
  for (const auto& [key, value] : expected)
    if (Int(s, key, -1) != value)
      fail(std::string("final ") + key + " is " + std::to_string(Int(s, key, -1)) + ", expected " +
           std::to_string(value) + "\n  " + Show(s));
  if (!s.count("LastDateTime")) fail("final LastDateTime missing");
}

TEST(SavesUnderKills, EveryKillLeavesASoundStoreWithEveryCommittedValueAndPlayGoesOn) {
  const int kills = EnvInt("SKYFARE_KILLS", kDefaultKills);
  const auto seed = static_cast<std::uint32_t>(EnvInt("SKYFARE_KILL_SEED", static_cast<int>(kDefaultSeed)));
  Figures figures;
  std::vector<Tally> tallies(kCampaigns);
  std::vector<std::thread> campaigns;
  for (int i = 0; i < kCampaigns; ++i) {
    const int share = kills / kCampaigns + (i < kills % kCampaigns ? 1 : 0);
    campaigns.emplace_back(RunCampaign, i, share, seed, std::ref(figures), std::ref(tallies[i]));
  }
  for (auto& c : campaigns) c.join();

  Tally total;
  for (const Tally& t : tallies) {
    total.kills += t.kills;
    total.killsAtCommit += t.killsAtCommit;
    total.runs += t.runs;
    total.pendingLanded += t.pendingLanded;
    total.pendingLost += t.pendingLost;
    for (const auto& f : t.failures) ADD_FAILURE() << f << "\n(seed " << seed << ")";
  }
  std::printf("%d kills (%d at a commit) in %d runs, seed %u; a commit under way at the kill: %d on disk, %d rolled back\n",
              total.kills, total.killsAtCommit, total.runs, seed, total.pendingLanded, total.pendingLost);
  EXPECT_EQ(total.kills, kills);
}

}  // namespace
