#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class Engine;
class GameObject;

namespace detail {
struct ScriptCommand;
}

struct ScriptRunnerOptions {
  /// Writes a PNG of the last frame; absent in headless runs, where `screenshot` lines are
  /// skipped with a log line.
  std::function<bool(const std::string& path)> screenshot;
  /// Receives the runner's own messages (the failure, the closing line); stdout when absent.
  std::function<void(std::string_view)> report;
  /// Install a log sink so `expect log` sees every line. It replaces any sink set before.
  bool captureLog = true;
};

/// Runs a script of input and checks against a running engine: one command a line, `#`
/// comments (the language is described in docs/scripting.md). The whole script is read
/// before anything runs, so a bad line is reported before the game moves.
///
/// The caller owns the frame loop: call Advance() before every frame until it returns
/// something other than Running. Input goes through a ScriptedInput the runner adds to the
/// engine's input for its lifetime.
class ScriptRunner {
 public:
  enum class Status { Running, Passed, Failed };

  using Options = ScriptRunnerOptions;

  explicit ScriptRunner(Engine& engine, Options options = {});
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  /// Reads a script; `name` prefixes messages ("demo.txt:3: ..."). False on the first bad line,
  /// with the reason in message().
  bool Load(std::string_view text, std::string name = "script");
  /// Refuses a directory, a file it cannot read and one over `kMaxScriptBytes`.
  bool LoadFile(const std::string& path);
  static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

  /// Runs commands until one needs frames (Running), the script ends (Passed) or a check or
  /// command fails (Failed, with message() and failedLine()).
  Status Advance();
  /// Advance and Frame until the script ends: the headless loop. A script still running after
  /// `maxFrames`, or a game that quits first, fails.
  Status RunToEnd(std::uint64_t maxFrames = 10'000'000);

  /// Ends a script that is still running as a failure at the line it was on, with `why` (the
  /// run stopped before the script did: a frame limit, a closed window). No-op once it ended.
  void Abandon(std::string_view why);

  Status status() const { return m_status; }
  /// 0 passed, 1 a check or command failed, 2 the script could not be read.
  int exitCode() const;
  const std::string& message() const { return m_message; }
  /// 1-based line of the failure; 0 when none.
  int failedLine() const { return m_failedLine; }
  /// Frames the script has asked for so far.
  std::uint64_t frames() const { return m_frames; }
  ScriptedInput& input() { return m_input; }

 private:
  enum class After : std::uint8_t { Nothing, CheckClick, WaitForObject };

  void Execute(const detail::ScriptCommand& c);
  void Fail(const detail::ScriptCommand& c, const std::string& why);
  /// Some log line since the script started contains `text`.
  bool LogHas(const std::string& text) const;
  void Report(std::string_view text) const;
  void Click(const detail::ScriptCommand& c);
  void Expect(const detail::ScriptCommand& c);
  void ExpectState(const detail::ScriptCommand& c);
  void Switch(const detail::ScriptCommand& c);
  bool AnyActive(std::string_view name) const;
  GameObject* FindObject(std::string_view name, bool activeFirst) const;

  Engine& m_engine;
  Options m_options;
  ScriptedInput m_input;
  std::string m_name = "script";
  std::vector<detail::ScriptCommand> m_commands;
  std::size_t m_next = 0;
  int m_framesLeft = 0;
  double m_waitUntil = -1.0;
  double m_deadline = -1.0;  // of a `wait until`
  After m_after = After::Nothing;
  std::uint64_t m_clicksBefore = 0;
  const detail::ScriptCommand* m_current = nullptr;
  Status m_status = Status::Running;
  bool m_loadFailed = false;
  std::string m_message;
  int m_failedLine = 0;
  std::uint64_t m_frames = 0;
  std::vector<std::string> m_log;
};

}  // namespace engine
