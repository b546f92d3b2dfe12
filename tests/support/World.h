#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace skyfare::test {

/// A headless engine for one test: virtual clock, memory-only store, scripted input,
/// and every log line captured (and kept off stderr).
class World {
 public:
  explicit World(engine::EngineConfig config = DefaultConfig()) {
    // Capture first: opening the store may already log.
    engine::Log::SetStderr(false);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      m_logs.emplace_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(line));
    });
    m_engine = std::make_unique<engine::Engine>(config);
    m_engine->input().AddSource(&m_input);
  }
  ~World() {
    m_engine.reset();
    engine::Log::SetSink({});
    engine::Log::SetStderr(true);
  }

  /// Frames of exactly 1/64 s: binary-exact, so sums of frame times do not drift.
  static engine::EngineConfig DefaultConfig() {
    engine::EngineConfig c;
    c.frameTime = 1.0f / 64.0f;
    return c;
  }

  engine::Engine& engine() { return *m_engine; }
  engine::ScriptedInput& input() { return m_input; }
  const std::vector<std::string>& logs() const { return m_logs; }
  void ClearLogs() { m_logs.clear(); }
  /// Number of captured lines containing `text`.
  int CountLogs(std::string_view text) const {
    int n = 0;
    for (const auto& l : m_logs)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  void Step(int frames = 1) { m_engine->RunFrames(frames); }
  void StepSeconds(float seconds) { m_engine->RunSeconds(seconds); }

  engine::GameObject& Create(std::string name = "Object", engine::Transform* parent = nullptr) {
    return engine::GameObject::Create(std::move(name), parent);
  }

 private:
  std::unique_ptr<engine::Engine> m_engine;
  engine::ScriptedInput m_input;
  std::vector<std::string> m_logs;
};

}  // namespace skyfare::test
