/*
 * Turns the argument list into an options struct and holds the help text for it. ParseCommandLine
 * walks the arguments once from left to right and writes values straight into the options, so a
 * repeated flag keeps its last value. The first bad flag or value ends the walk with an error
 * text. The rule that involves two flags is checked after the walk, so their order does not
 * matter. Nothing is printed here; the caller acts on the result.
 */
#include "CommandLine.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace skyfare {

namespace {

// The upper bound for --level. The help text and the --level error spell out 15 themselves, so
// they must change together with it.
constexpr int kLevels = 15;
constexpr int kMaxWindowSide = 16384;
// A screenshot without --frames waits this long for the scene to settle.
constexpr int kDefaultScreenshotFrames = 60;

// Reads a whole string of decimal digits within lo..hi. Signs, blanks and trailing text give
// nullopt, as does an empty string.
std::optional<int> ParseInt(std::string_view s, int lo, int hi) {
  // Nine digits at most keep v at or below 999999999, which fits a 32-bit int, so the sum below
  // cannot overflow. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : s) {
    // isdigit is undefined for most negative values, which a plain char can hold, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::string Usage(std::string_view program) {
  std::string p(program.empty() ? "skyfare" : program);
  return "Usage: " + p +
         " [flags]\n"
         "\n"
         "  --headless            no window or sound; the clock advances by a fixed frame time\n"
         "  --autopilot           a driver plays the current level and quits (exit 0 when it won); with --script it plays on\n"
         "  --level N             start in level N (1-15)\n"
         "  --scene NAME          open the scene NAME instead of the first one\n"
         "  --script FILE         run scripted input and checks (see docs/scripting.md);\n"
         "                        exits 0 when every check passes, 1 on a failure\n"
         "  --data-dir DIR        keep the saved progress in DIR\n"
         "  --size WxH            window size in pixels (default 1280x720)\n"
         "  --fullscreen          start fullscreen\n"
         "  --no-vsync            show frames as fast as they are made, uncapped (measuring)\n"
         "  --aa N                anti-aliasing samples per pixel: 0 (off), 2, 4 or 8; the default, auto,\n"
         "                        is 4 on a graphics card and off on a software rasteriser (llvmpipe)\n"
         "  --screenshot FILE     write a PNG after --frames N frames (default 60) and exit\n"
         "  --frames N            run N frames, then exit\n"
         "  --help                show this list\n"
         "\n"
         "Keys: arrows/WASD drive, K switches hover/flight, Space/C engine force, Q/E turn,\n"
         "R puts the bike upright, Escape back, F3 frame-time overlay, F11 fullscreen, F12 screenshot.\n"
         "\n"
         "Exit codes:\n"
         "  0  the game ended normally; with --script every check passed, with --autopilot it won\n"
         "  1  a script check or command failed, the script did not finish, the autopilot lost,\n"
         "     or no window could open\n"
         "  2  a bad command line, an unknown scene, or a script that cannot be read\n";
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine out;
  AppOptions& o = out.options;
  // Returns a copy of out, so an error branch can end the parse in one statement; options set
  // before the error stay in it.
  auto fail = [&out](std::string why) {
    out.ok = false;
    out.error = std::move(why);
    return out;
  };
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view flag = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits, so --data-dir=a=b gives the value a=b. Short flags are not split:
    // -h=1 ends as an unknown flag.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      flag = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Fetches the flag's value, from after '=' if there was one, else from the next argument,
    // which ++i takes out of the walk. A next argument starting with -- counts as a missing value,
    // so --scene --headless is refused, while a single dash passes. An empty value, as in
    // --scene=, is refused too.
    auto value = [&](std::string_view& v) -> bool {
      if (inlineValue) {
        v = *inlineValue;
      } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        v = args[++i];
      } else {
        return false;
      }
      return !v.empty();
    };
    auto noValue = [&]() { return !inlineValue.has_value(); };
    const std::string name(flag);
    std::string_view v;

    if (flag == "--help" || flag == "-h") {
      if (!noValue()) return fail(name + " takes no value");
      // Parsing goes on after --help, so a bad flag later in the line still gives an error.
      o.help = true;
    } else if (flag == "--headless") {
      if (!noValue()) return fail(name + " takes no value");
      o.headless = true;
    } else if (flag == "--autopilot") {
      if (!noValue()) return fail(name + " takes no value");
      o.autopilot = true;
    } else if (flag == "--fullscreen") {
      if (!noValue()) return fail(name + " takes no value");
      o.fullscreen = true;
    } else if (flag == "--no-vsync") {
      if (!noValue()) return fail(name + " takes no value");
      o.vsync = false;
    } else if (flag == "--level") {
      if (!value(v)) return fail("--level needs a level number");
      auto n = ParseInt(v, 1, kLevels);
      if (!n) return fail("--level: '" + std::string(v) + "' is not a level from 1 to 15");
      o.level = *n;
    } else if (flag == "--frames") {
      if (!value(v)) return fail("--frames needs a number of frames");
      auto n = ParseInt(v, 1, 100000000);
      if (!n) return fail("--frames: '" + std::string(v) + "' is not a positive number of frames");
      o.frames = *n;
    } else if (flag == "--size") {
      if (!value(v)) return fail("--size needs WIDTHxHEIGHT, e.g. 1280x720");
      std::size_t x = v.find_first_of("xX");
      // For 800x600 x is 3, giving 800 and 600. In 800x600x2 the second part is 600x2, which
      // ParseInt refuses.
      auto w = x == std::string_view::npos ? std::nullopt : ParseInt(v.substr(0, x), 1, kMaxWindowSide);
      auto h = x == std::string_view::npos ? std::nullopt : ParseInt(v.substr(x + 1), 1, kMaxWindowSide);
      if (!w || !h) return fail("--size: '" + std::string(v) + "' is not WIDTHxHEIGHT, e.g. 1280x720");
      o.width = *w;
      o.height = *h;
    } else if (flag == "--aa") {
      if (!value(v)) return fail("--aa needs a number of samples: 0, 2, 4 or 8, or auto");
      // The word auto fails ParseInt and is replaced below; 3 passes the range check but is
      // refused by the list.
      auto n = ParseInt(v, 0, 8);
      if (v == "auto")
        n = engine::kAutoAntiAliasing;
      else if (!n || (*n != 0 && *n != 2 && *n != 4 && *n != 8))
        return fail("--aa: '" + std::string(v) + "' is not 0, 2, 4 or 8, or auto");
      o.antiAliasing = *n;
    } else if (flag == "--script" || flag == "--data-dir" || flag == "--screenshot" || flag == "--scene") {
      if (!value(v)) return fail(name + " needs a value");
      std::string& target = flag == "--script"       ? o.script
                            : flag == "--data-dir"   ? o.dataDir
                            : flag == "--screenshot" ? o.screenshot
                                                     : o.scene;
      target = std::string(v);
    } else if (arg.rfind('-', 0) == 0) {
      return fail("unknown flag '" + name + "'");
    } else {
      return fail("unexpected argument '" + std::string(arg) + "'");
    }
  }

  if (!o.screenshot.empty() && o.headless)
    return fail(
        "--screenshot needs a window; run it without --headless (SDL_VIDEODRIVER=offscreen works without a "
        "display)");
  // --frames refuses 0, so 0 here can only mean that the flag was absent.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = kDefaultScreenshotFrames;
  return out;
}

}  // namespace skyfare
