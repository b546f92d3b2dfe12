/*
 * Turns script text into a list of commands. ParseScript() walks the lines, Tokenize() splits each
 * into words, and Build() checks the words against the form its verb requires and fills in the
 * command. Inside Build() an empty string means success and other text is the reason for failure.
 * The first bad line ends the parse and its number is reported.
 */
#include "ScriptCommand.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine::detail {

namespace {

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  // strtof sets errno on a range error but never clears it, so a stale value would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The whole word must be used, so "1.5s" fails; isfinite turns away "inf" and "nan", which
  // strtof accepts. `out` is written only on success.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseCount(const std::string& s, int& out) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit int, so atoi cannot
  // overflow. The digit test below also rules out signs.
  if (s.empty() || s.size() > 9) return false;
  for (char ch : s)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  out = std::atoi(s.c_str());
  return true;
}

// "MIN..MAX", both ends numbers and MIN <= MAX.
bool ParseRange(const std::string& s, float& low, float& high) {
  // Splits at the first "..", so "1.5..3" gives 1.5 and 3. A failed call may already have written
  // `low` or `high`.
  const std::size_t dots = s.find("..");
  if (dots == std::string::npos) return false;
  return ParseFloat(s.substr(0, dots), low) && ParseFloat(s.substr(dots + 2), high) && low <= high;
}

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// Reads one line's words into a command; the reason when they do not make one.
std::string Build(const std::vector<std::string>& t, ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  // Checks the word count, verb included, and returns the usage message on a mismatch. Callers run
  // it before they index the arguments.
  auto want = [&t](std::size_t n, const char* usage) -> std::string {
    return t.size() == n ? std::string() : std::string("expected '") + usage + "'";
  };
  // Needs at least one word; ParseScript() skips lines that have none.
  const std::string& verb = t[0];
  std::string problem;
  // Must be tested before the plain wait, which would try to read "until" as seconds. "wait until
  // active Door within 5" has six words, with the name in t[3] and the limit in t[5].
  if (verb == "wait" && t.size() > 1 && t[1] == "until") {
    const char* usage = "wait until active|inactive|log NAME within SECONDS";
    // The size test comes first so that t[2] and t[4] are read only when they exist.
    if (t.size() != 6 || (t[2] != "active" && t[2] != "inactive" && t[2] != "log") || t[4] != "within")
      return std::string("expected '") + usage + "'";
    c.kind = t[2] == "active" ? Kind::WaitUntilActive : t[2] == "inactive" ? Kind::WaitUntilInactive : Kind::WaitUntilLog;
    c.name = t[3];
    if (!ParseFloat(t[5], c.number) || c.number < 0.0f) return "'" + t[5] + "' is not a number of seconds";
  } else if (verb == "wait") {
    c.kind = Kind::Wait;
    if (!(problem = want(2, "wait SECONDS")).empty()) return problem;
    if (!ParseFloat(t[1], c.number) || c.number < 0.0f) return "'" + t[1] + "' is not a number of seconds";
  } else if (verb == "frames") {
    c.kind = Kind::Frames;
    if (!(problem = want(2, "frames N")).empty()) return problem;
    if (!ParseCount(t[1], c.count)) return "'" + t[1] + "' is not a number of frames";
  } else if (verb == "press" || verb == "hold" || verb == "release") {
    c.kind = verb == "press" ? Kind::Press : verb == "hold" ? Kind::Hold : Kind::Release;
    // The joined string is a temporary, but it lives until want() has copied it into the message.
    if (!(problem = want(2, (verb + " KEY").c_str())).empty()) return problem;
    auto key = ParseKeyCode(t[1]);
    // None can parse as a key name yet is no key to press, so it is refused as unknown.
    if (!key || *key == KeyCode::None) return "unknown key '" + t[1] + "'";
    c.key = *key;
  } else if (verb == "axis") {
    c.kind = Kind::Axis;
    if (!(problem = want(3, "axis NAME VALUE")).empty()) return problem;
    c.name = t[1];
    if (!ParseFloat(t[2], c.number) || c.number < -1.0f || c.number > 1.0f)
      return "axis value '" + t[2] + "' is not a number from -1 to 1";
  } else if (verb == "click") {
    c.kind = Kind::Click;
    if (!(problem = want(2, "click NAME")).empty()) return problem;
    c.name = t[1];
  } else if (verb == "enable" || verb == "disable") {
    c.kind = verb == "enable" ? Kind::Enable : Kind::Disable;
    if (!(problem = want(3, (verb + " NAME COMPONENT").c_str())).empty()) return problem;
    c.name = t[1];
    c.value = t[2];
  } else if (verb == "screenshot") {
    c.kind = Kind::Screenshot;
    if (!(problem = want(2, "screenshot FILE")).empty()) return problem;
    c.name = t[1];
  } else if (verb == "expect") {
    if (t.size() < 2) return "expected 'expect WHAT ...'";
    const std::string& what = t[1];
    if (what == "active" || what == "inactive") {
      c.kind = what == "active" ? Kind::ExpectActive : Kind::ExpectInactive;
      if (!(problem = want(3, ("expect " + what + " NAME").c_str())).empty()) return problem;
      c.name = t[2];
    } else if (what == "text") {
      c.kind = Kind::ExpectText;
      if (!(problem = want(4, "expect text NAME \"TEXT\"")).empty()) return problem;
      c.name = t[2];
      c.value = t[3];
    } else if (what == "key") {
      c.kind = Kind::ExpectKey;
      if (!(problem = want(4, "expect key KEY VALUE")).empty()) return problem;
      c.name = t[2];
      c.value = t[3];
    } else if (what == "log") {
      c.kind = Kind::ExpectLog;
      if (!(problem = want(3, "expect log \"TEXT\"")).empty()) return problem;
      c.name = t[2];
    } else if (what == "scene") {
      c.kind = Kind::ExpectScene;
      if (!(problem = want(3, "expect scene NAME")).empty()) return problem;
      c.name = t[2];
    } else if (what == "timescale") {
      c.kind = Kind::ExpectTimeScale;
      if (!(problem = want(3, "expect timescale X")).empty()) return problem;
      if (!ParseFloat(t[2], c.number)) return "'" + t[2] + "' is not a number";
    } else if (what == "position") {
      c.kind = Kind::ExpectPosition;
      const char* usage = "expect position NAME X Y Z within METRES";
      // "expect position Car 1 0 2.5 within 0.5" has eight words: at becomes 1, 0, 2.5 and number
      // becomes 0.5. The count is checked before t[6] is read.
      if (!(problem = want(8, usage)).empty() || t[6] != "within") return std::string("expected '") + usage + "'";
      c.name = t[2];
      for (int i = 0; i < 3; ++i)
        if (!ParseFloat(t[3 + i], c.at[i])) return "'" + t[3 + i] + "' is not a number";
      if (!ParseFloat(t[7], c.number) || c.number < 0.0f) return "'" + t[7] + "' is not a distance";
    } else if (what == "speed" || what == "height") {
      c.kind = what == "speed" ? Kind::ExpectSpeed : Kind::ExpectHeight;
      if (!(problem = want(4, ("expect " + what + " NAME MIN..MAX").c_str())).empty()) return problem;
      c.name = t[2];
      // "5..10" sets low to 5 and high to 10; "10..5" is refused.
      if (!ParseRange(t[3], c.low, c.high)) return "'" + t[3] + "' is not a range MIN..MAX";
    } else if (what == "tilt") {
      c.kind = Kind::ExpectTilt;
      const char* usage = "expect tilt NAME below DEGREES";
      if (!(problem = want(5, usage)).empty() || t[3] != "below") return std::string("expected '") + usage + "'";
      c.name = t[2];
      if (!ParseFloat(t[4], c.number) || c.number < 0.0f || c.number > 180.0f)
        return "'" + t[4] + "' is not an angle from 0 to 180";
    } else if (what == "enabled" || what == "disabled") {
      c.kind = what == "enabled" ? Kind::ExpectEnabled : Kind::ExpectDisabled;
      if (!(problem = want(4, ("expect " + what + " NAME COMPONENT").c_str())).empty()) return problem;
      c.name = t[2];
      c.value = t[3];
    } else {
      return "unknown expectation '" + what + "'";
    }
  } else {
    return "unknown command '" + verb + "'";
  }
  return {};
}

}  // namespace

// Splits a line into words at spaces and quotes. A quote starts a new word even straight after
// text, so ab"c d" gives ab and c d, and "" gives an empty word. `used`, when given, receives the
// length before a comment, or the whole line's length.
bool Tokenize(std::string_view line, std::vector<std::string>& tokens, std::string& error,
              std::size_t* used) {
  tokens.clear();
  if (used) *used = line.size();
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    if (std::isspace(static_cast<unsigned char>(ch))) {
      ++i;
    } else if (ch == '#') {
      if (used) *used = i;
      return true;
    } else if (ch == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
        word.push_back(q);
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      tokens.push_back(std::move(word));
    } else {
      std::size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"') ++i;
      // The scan also stops at a quote, leaving it for the next pass to open a quoted word.
      tokens.emplace_back(line.substr(start, i - start));
    }
  }
  return true;
}

// On failure `out` keeps the commands read before the bad line. On success errorLine is 0 and
// `error` is left untouched.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error, int& errorLine) {
  out.clear();
  errorLine = 0;
  std::vector<std::string> tokens;
  int number = 0;
  std::size_t start = 0;
  // `<=` admits the empty line after a final newline; it yields no words and so no command.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Drops the carriage return of a CRLF line ending.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // Advances before the checks below, since the `continue` for a blank line would otherwise
    // repeat that line forever.
    start = end + 1;
    std::string problem;
    std::size_t used = 0;
    if (!Tokenize(line, tokens, problem, &used)) {
      error = problem;
      errorLine = number;
      return false;
    }
    if (tokens.empty()) continue;
    ScriptCommand c;
    c.line = number;
    // Keeps the command as written, without its comment or surrounding space; a # inside quotes is
    // not cut, as `used` comes from Tokenize().
    c.source = Trim(line.substr(0, used));
    problem = Build(tokens, c);
    if (!problem.empty()) {
      error = problem;
      errorLine = number;
      return false;
    }
    out.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace engine::detail
