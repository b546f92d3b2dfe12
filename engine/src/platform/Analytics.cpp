/*
 * Records named events with a value and local time in a list in memory and, while a file is open,
 * also as one JSON object per line. All functions work on one static state. Initialize must come
 * before NewDesignEvent, which otherwise drops the event; OpenFile may come earlier, and then the
 * start-up message names its path. Reset is hooked to the end of the engine, so the next one
 * starts with no events and no file.
 */
#include "engine/platform/Analytics.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"
#include "platform/RunFiles.h"

namespace engine {

namespace {

struct AnalyticsState {
  std::vector<AnalyticsEvent> events;
  std::FILE* file = nullptr;
  std::string path;
  int initializeCount = 0;
  ~AnalyticsState() {
    if (file) std::fclose(file);
  }
};

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

void CloseFile(AnalyticsState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  // An empty path is what Initialize reports as memory only.
  s.path.clear();
}

void WriteLine(AnalyticsState& s, const AnalyticsEvent& event) {
  if (!s.file) return;
  nlohmann::json line = {{"name", event.name}, {"value", event.value}, {"time", event.localTime}};
  // Replace, not throw, on bytes that are not UTF-8: a bad name must not take the game down.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(s.file, "%s\n", text.c_str());
  // Flushed after each event, so lines already written survive a crash of the game.
  std::fflush(s.file);
}

}  // namespace

void Analytics::Initialize() {
  AnalyticsState& s = State();
  if (s.initializeCount++ == 0)
    Log::Info("Analytics initialised (local stand-in" + (s.path.empty() ? std::string(", memory only)") : ", " + s.path + ")"));
}

bool Analytics::IsInitialized() { return State().initializeCount > 0; }

int Analytics::InitializeCount() { return State().initializeCount; }

void Analytics::NewDesignEvent(std::string_view eventName, float value) {
  AnalyticsState& s = State();
  if (s.initializeCount == 0) {
    Log::Warning("Analytics: design event before initialisation dropped: " + std::string(eventName));
    return;
  }
  if (eventName.empty()) {
    Log::Warning("Analytics: design event without a name dropped");
    return;
  }
  // JSON has no NaN or infinity; such a value is recorded as 0.
  if (!std::isfinite(value)) value = 0.0f;
  // At the limit the oldest half goes at once, so the list is not shifted for every new event.
  // Lines already in the file stay, but CountEvents sees only what is left here.
  if (s.events.size() >= kMaxKeptEvents)
    s.events.erase(s.events.begin(), s.events.begin() + static_cast<std::ptrdiff_t>(kMaxKeptEvents / 2));
  s.events.push_back({std::string(eventName), value, LocalClock::Now().ToText()});
  WriteLine(s, s.events.back());
}

// This is the live list: a later NewDesignEvent may move or erase its elements, so references into
// it do not last.
const std::vector<AnalyticsEvent>& Analytics::Events() { return State().events; }

int Analytics::CountEvents(std::string_view eventName) {
  int n = 0;
  for (const AnalyticsEvent& e : State().events)
    if (e.name == eventName) ++n;
  return n;
}

bool Analytics::OpenFile(const std::string& path) {
  AnalyticsState& s = State();
  CloseFile(s);
  if (path.empty()) return true;
  // Rotation comes after the old file is closed and before the new one is opened, so the new run
  // gets a fresh file. If the rename fails, append mode keeps the earlier content.
  detail::RotateRunFiles(path, kKeptRuns);
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) {
    Log::Warning("Cannot open the analytics file " + path + "; analytics events are kept in memory only");
    return false;
  }
  s.path = path;
  return true;
}

namespace {
// What one run recorded goes with its engine.
const detail::RunStateHook g_resetAnalytics(detail::kAtEngineEnd, &Analytics::Reset);
}  // namespace

void Analytics::Reset() {
  AnalyticsState& s = State();
  CloseFile(s);
  s.events.clear();
  s.initializeCount = 0;
}

}  // namespace engine
