/*
 * Sends log messages to up to three outputs, stderr, an append-mode file and a callback, which
 * share one static state object. Write serves whichever of them are set, while Debug reaches the
 * file alone. StartRunFile closes the current file, trims older runs from the one at its path,
 * reopens that and writes a marker line, which later trims use to tell runs apart.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

struct LogState {
  std::FILE* file = nullptr;
  Log::Sink sink;
  bool toStderr = true;
  ~LogState() {
    if (file) std::fclose(file);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

// "2026-12-25 09:30:01.123", local time.
void Stamp(char (&out)[32]) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  // strftime returns the length without the terminator, here 19, so the milliseconds overwrite
  // that terminator and the 23 characters fit in the buffer.
  const std::size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(out + n, sizeof out - n, ".%03d", ms);
}

// Keeps the last `runs` runs of the file at `path`: lines from the `runs`-th marker from the end
// on. Lines before the first marker (a log from before markers) count as one run.
void TrimRuns(const std::string& path, int runs) {
  std::ifstream in(path);
  if (!in) return;
  std::vector<std::string> lines;
  std::vector<std::size_t> starts;
  for (std::string line; std::getline(in, line);) {
    // The second test holds only for the first line, so text ahead of any marker opens a run, and
    // a marker on the first line is counted once.
    if (line.rfind(Log::kRunMarker, 0) == 0 || (lines.empty() && !line.empty())) starts.push_back(lines.size());
    lines.push_back(std::move(line));
  }
  in.close();
  if (runs > 0 && static_cast<int>(starts.size()) <= runs) return;
  // With runs 2 and starts at 0, 40 and 90, lines from 40 on are kept. Zero or a negative count
  // keeps none and leaves the file empty.
  const std::size_t from = runs > 0 ? starts[starts.size() - static_cast<std::size_t>(runs)] : lines.size();
  std::ofstream out(path, std::ios::trunc);
  for (std::size_t i = from; i < lines.size(); ++i) out << lines[i] << '\n';
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  const char* tag = LevelName(level);
  // A string_view need not end in a null, so the length goes along as the int that "%.*s" expects.
  const int len = static_cast<int>(message.size());
  if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", tag, len, message.data());
  if (s.file) {
    char stamp[32];
    Stamp(stamp);
    std::fprintf(s.file, "%s [%s] %.*s\n", stamp, tag, len, message.data());
    std::fflush(s.file);
  }
  if (s.sink) s.sink(level, message);
}

void Log::Debug(std::string_view message) {
  LogState& s = State();
  if (!s.file) return;
  char stamp[32];
  Stamp(stamp);
  std::fprintf(s.file, "%s [debug] %.*s\n", stamp, static_cast<int>(message.size()), message.data());
  std::fflush(s.file);
}

bool Log::HasFile() { return State().file != nullptr; }

// An empty path only closes the current file and counts as success. When opening fails, file is
// already null, so the Warning below skips it.
bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) {
    Warning("Cannot open the log file " + path + "; logging to stderr only");
    return false;
  }
  return true;
}

bool Log::StartRunFile(const std::string& path, int keptRuns) {
  SetFile("");
  if (path.empty()) return true;
  // The run about to start takes one of the kept places: keptRuns 5 leaves at most 4 old ones. The
  // file must be closed by now, since trimming rewrites it.
  TrimRuns(path, keptRuns - 1);
  if (!SetFile(path)) return false;
  char stamp[32];
  Stamp(stamp);
  LogState& s = State();
  std::fprintf(s.file, "%.*s%s =====\n", static_cast<int>(kRunMarker.size()), kRunMarker.data(), stamp);
  std::fflush(s.file);
  return true;
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

}  // namespace engine
