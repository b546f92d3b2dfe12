#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Plain log lines to stderr and, once a file is set, to the log file.
/// A sink set by tests receives every line as well.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);
  /// Detail for the log file alone ("[debug]"): neither stderr nor the sink sees it, and without a
  /// file it costs a branch. Callers that build the text first ask HasFile().
  static void Debug(std::string_view message);
  static bool HasFile();

  /// Appends lines to `path` from now on, each after its local date and time to the millisecond;
  /// an empty path closes the file. Returns false (and logs why) when it cannot be opened.
  static bool SetFile(const std::string& path);
  /// SetFile for one run of the game: first drops the oldest runs so that with this one at most
  /// `keptRuns` are left, then writes this run's marker line (kRunMarker and the time).
  static bool StartRunFile(const std::string& path, int keptRuns = 5);
  static constexpr std::string_view kRunMarker = "===== run started ";
  /// Replaces the capture sink; an empty sink removes it.
  static void SetSink(Sink sink);
  /// Turns the copy to stderr on or off (tests keep their output quiet).
  static void SetStderr(bool enabled);
  static const char* LevelName(LogLevel level);
};

}  // namespace engine
