#pragma once

#include <string>
#include <string_view>

#include "engine/platform/Window.h"

namespace skyfare {

/// What the command line asks for. Defaults are a 1280x720 window from scene 0.
struct AppOptions {
  bool help = false;
  bool headless = false;
  bool autopilot = false;
  bool fullscreen = false;
  /// False with --no-vsync: frames are shown as fast as they are made (measuring).
  bool vsync = true;
  int width = 1280;
  int height = 720;
  /// Multisample anti-aliasing samples per pixel; 0 turns it off. By default (--aa auto) 4 on a
  /// graphics card and off on a software rasteriser.
  int antiAliasing = engine::kAutoAntiAliasing;
  /// 1..15; 0 when not given.
  int level = 0;
  /// Frames to run before exiting (and writing `screenshot`); 0 when not given.
  int frames = 0;
  std::string script;
  std::string dataDir;
  std::string screenshot;
  /// A scene to open by name instead of scene 0, also one outside the build list.
  std::string scene;
};

struct ParsedCommandLine {
  bool ok = true;
  AppOptions options;
  /// Why the command line was refused, naming the flag.
  std::string error;
};

/// Flags take their value as the next argument or after '=' (`--size 800x600`, `--size=800x600`).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
/// The list of flags, for --help and after an error.
std::string Usage(std::string_view program);

}  // namespace skyfare
