#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One design event as recorded: its name, its value and the local time it was sent.
struct AnalyticsEvent {
  std::string name;
  float value = 0.0f;
  std::string localTime;  ///< LocalDateTime::ToText form
};

/// The analytics SDK as a local stand-in: nothing leaves the machine. Design events are appended
/// as JSON lines to the file set by OpenFile and kept in memory, where tests read them.
class Analytics {
 public:
  /// Runs of the file kept: the current one plus this many minus one older (`.1` is the newest).
  static constexpr int kKeptRuns = 5;
  /// Events kept in memory; past this the oldest half is dropped.
  static constexpr std::size_t kMaxKeptEvents = 4096;

  /// Starts the SDK. Repeated calls are accepted and only counted.
  static void Initialize();
  static bool IsInitialized();
  /// How often Initialize was called since the last Reset.
  static int InitializeCount();

  /// Records a design event. Before Initialize, or with an empty name, it is dropped with a warning.
  static void NewDesignEvent(std::string_view eventName, float value = 0.0f);
  /// The events recorded since the last Reset, oldest first.
  static const std::vector<AnalyticsEvent>& Events();
  /// Number of recorded events named `eventName`.
  static int CountEvents(std::string_view eventName);

  /// Writes events to `path` from now on. An existing file is first moved to `path.1` (older runs
  /// shift up, the oldest beyond kKeptRuns is removed). An empty path closes the file. Returns
  /// false (and logs why) when the file cannot be opened; events are then kept in memory only.
  static bool OpenFile(const std::string& path);

  /// Forgets events and initialisation and closes the file (tests).
  static void Reset();
};

}  // namespace engine
