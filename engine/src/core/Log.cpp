#include "engine/core/Log.h"

#include <cstdio>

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
  const int len = static_cast<int>(message.size());
  if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", tag, len, message.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, len, message.data());
    std::fflush(s.file);
  }
  if (s.sink) s.sink(level, message);
}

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

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

}  // namespace engine
