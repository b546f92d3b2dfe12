#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine::detail {

struct ScriptCommand {
  enum class Kind : std::uint8_t {
    Wait,
    WaitUntilActive,
    WaitUntilInactive,
    WaitUntilLog,
    Frames,
    Press,
    Hold,
    Release,
    Axis,
    Click,
    Enable,
    Disable,
    Screenshot,
    ExpectActive,
    ExpectInactive,
    ExpectText,
    ExpectKey,
    ExpectLog,
    ExpectScene,
    ExpectTimeScale,
    ExpectPosition,
    ExpectSpeed,
    ExpectHeight,
    ExpectTilt,
    ExpectEnabled,
    ExpectDisabled,
  };
  Kind kind = Kind::Frames;
  int line = 0;
  std::string source;  // the line as written, without its comment
  std::string name;    // object, axis, store key, scene, file or log text
  std::string value;   // expected text, store value or component type
  float number = 0.0f; // seconds, axis value, time scale, tolerance or angle
  float low = 0.0f;    // a range's ends
  float high = 0.0f;
  float at[3] = {0.0f, 0.0f, 0.0f};  // a position
  int count = 0;
  KeyCode key = KeyCode::None;
};

/// Reads a script into commands; false with `error` ("unknown command 'jump'") and its 1-based
/// `errorLine` on the first line that cannot be read.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error, int& errorLine);

/// Splits a line into words and "quoted strings" (with \" and \\), dropping a # comment;
/// `used`, when given, receives the length of the line before the comment.
bool Tokenize(std::string_view line, std::vector<std::string>& tokens, std::string& error,
              std::size_t* used = nullptr);

}  // namespace engine::detail
