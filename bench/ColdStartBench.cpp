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

#ifndef SKYFARE_BINARY
#error "the cold-start benchmark needs SKYFARE_BINARY, the path of the built skyfare executable"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrameLine = "First frame shown";

// Starts the game as a player would and returns the seconds until it logs its first shown frame
// (negative when it never does). The process is then let run to its end, outside the time.
double SecondsToFirstFrame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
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
  std::vector<std::string> argStrings{SKYFARE_BINARY};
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
  const int rc = posix_spawn(&pid, SKYFARE_BINARY, &actions, nullptr, argv.data(), envp.data());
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
// starts the game twice in turn: as it is, looking for the machine's sound card, and with SDL's
// dummy audio driver, the baseline of a start that has no card to look for.
void BM_ColdStartToFirstFrame(benchmark::State& state, const char* scene) {
  const bool x11 = state.range(0) == 1;
  if (x11 && !std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under xvfb-run for the X case");
    return;
  }
  const std::string dir = std::filesystem::temp_directory_path() / ("skyfare-coldstart-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<std::string> args{"--scene", scene, "--frames", "1", "--data-dir", dir + "/data"};
  std::vector<std::string> env{"XDG_STATE_HOME=" + dir + "/state", x11 ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER=offscreen"};
  std::vector<std::string> dummyEnv = env;
  dummyEnv.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<double> asIs, dummy;
  for (auto _ : state) {
    const double a = SecondsToFirstFrame(args, env);
    const double b = SecondsToFirstFrame(args, dummyEnv);
    if (a < 0 || b < 0) {
      state.SkipWithError("the game showed no frame");
      break;
    }
    asIs.push_back(a * 1000.0);
    dummy.push_back(b * 1000.0);
    state.SetIterationTime(a);
  }
  std::filesystem::remove_all(dir);
  state.counters["firstFrameMs"] = Median(asIs);
  state.counters["dummyAudioMs"] = Median(dummy);
}
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, TestDrive, "TestDrive")
    ->ArgName("x11")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
