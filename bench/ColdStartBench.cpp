#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(SKYFARE_BINARY) || !defined(SKYFARE_BARE_WINDOW)
#error "the cold-start benchmark needs SKYFARE_BINARY and SKYFARE_BARE_WINDOW, the built executables"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrameLine = "First frame shown";

// Starts the game as a player would and returns the seconds until it logs its first shown frame
// (negative when it never does). The process is then let run to its end, outside the time.
double SecondsToFirstFrame(const char* binary, const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
  // The current environment with the entries of `env` in place of those of the same name.
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& change : env) replaced = replaced || change.substr(0, change.find('=')) == name;
    if (!replaced) merged.push_back(entry);
  }
  merged.insert(merged.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& s : merged) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{binary};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int rc = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1.0;
  if (rc == 0) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof(buf))) > 0;) {
      text.append(buf, static_cast<std::size_t>(n));
      if (seconds < 0 && text.find(kFirstFrameLine) != std::string::npos)
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return seconds;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Cold start of a window run to its first shown frame, on the video driver of the argument
// (0: SDL's offscreen driver; 1: the X display in DISPLAY, e.g. under xvfb-run). Each iteration
// starts three programs in turn: the game as it is, looking for the machine's sound card; the
// game with SDL's dummy audio driver (a start with no card to look for); and the baseline, a bare
// SDL window with a GL 3.3 context showing one cleared frame. Every start of the game gets a
// fresh data directory, as a first launch has. `scene` empty: the game's first scene (consent).
void BM_ColdStartToFirstFrame(benchmark::State& state, const char* scene) {
  const bool x11 = state.range(0) == 1;
  if (x11 && !std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under xvfb-run for the X case");
    return;
  }
  const std::string dir = std::filesystem::temp_directory_path() / ("skyfare-coldstart-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> args{"--frames", "1", "--data-dir", dir + "/data"};
  if (*scene) args.insert(args.begin(), {"--scene", scene});
  std::vector<std::string> env{"XDG_STATE_HOME=" + dir + "/state", x11 ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER=offscreen"};
  std::vector<std::string> dummyEnv = env;
  dummyEnv.emplace_back("SDL_AUDIODRIVER=dummy");
  // Another build of the game (e.g. of the previous commit) timed in the same turn, when given.
  const char* other = std::getenv("SKYFARE_COLDSTART_OTHER");
  std::vector<double> asIs, dummy, bare, over, others;
  for (auto _ : state) {
    std::filesystem::remove_all(dir + "/data");
    const double a = SecondsToFirstFrame(SKYFARE_BINARY, args, env);
    std::filesystem::remove_all(dir + "/data");
    const double b = SecondsToFirstFrame(SKYFARE_BINARY, args, dummyEnv);
    const double c = SecondsToFirstFrame(SKYFARE_BARE_WINDOW, {}, env);
    if (a < 0 || b < 0 || c < 0) {
      state.SkipWithError("a program showed no frame");
      break;
    }
    asIs.push_back(a * 1000.0);
    dummy.push_back(b * 1000.0);
    bare.push_back(c * 1000.0);
    over.push_back((a - c) * 1000.0);
    if (other) {
      std::filesystem::remove_all(dir + "/data");
      others.push_back(SecondsToFirstFrame(other, args, env) * 1000.0);
    }
    state.SetIterationTime(a);
  }
  std::filesystem::remove_all(dir);
  state.counters["firstFrameMs"] = Median(asIs);
  state.counters["dummyAudioMs"] = Median(dummy);
  state.counters["bareWindowMs"] = Median(bare);
  // What the game adds to the bare window's start, pair by pair.
  state.counters["overBareMs"] = Median(over);
  if (other) state.counters["otherBuildMs"] = Median(others);
}
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, Consent, "")
    ->ArgName("x11")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, TestDrive, "TestDrive")
    ->ArgName("x11")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
