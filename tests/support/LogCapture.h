/*
 * Points the global log sink at a vector while the object lives, so that a test can check what was
 * logged.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace skyfare::test {

/// Collects log lines for the object's lifetime and keeps them off stderr.
class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture() {
    engine::Log::SetStderr(false);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    // The sink holds this object's address and must go before the lines do. Stderr is switched on
    // whatever its earlier setting.
    engine::Log::SetSink({});
    engine::Log::SetStderr(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Joined() const {
    std::string all;
    for (const Line& l : lines) all += l.text + "\n";
    return all;
  }

  std::vector<Line> lines;
};

}  // namespace skyfare::test
