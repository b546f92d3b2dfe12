// The --script language: any text reads as commands or as one error on a line of the text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "script/ScriptCommand.h"

using skyfare::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = skyfare::fuzz::Text(data, size);
  // Lines count from 1 and a final newline opens one more: empty text has one line, "a\n" has two.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<engine::detail::ScriptCommand> commands;
  std::string error;
  int errorLine = -1;
  if (!engine::detail::ParseScript(text, commands, error, errorLine)) {
    Require(!error.empty(), "a refused script without a reason");
    Require(errorLine >= 1 && errorLine <= lines, "a refused script names a line it does not have");
    return 0;
  }
  int previous = 0;
  for (const auto& c : commands) {
    Require(c.line > previous && c.line <= lines, "commands out of line order");
    previous = c.line;
    // Checked for every command, whatever its kind, and before the range test, which a NaN would
    // fail with a misleading message.
    for (const float v : {c.number, c.low, c.high, c.at[0], c.at[1], c.at[2]})
      Require(std::isfinite(v), "a command with a number that is not finite");
    // Equal ends pass, so a single-value range is allowed.
    Require(c.low <= c.high, "a range whose ends are reversed");
    Require(c.count >= 0, "a negative frame count");
  }
  return 0;
}
