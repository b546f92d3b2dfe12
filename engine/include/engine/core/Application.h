#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The process around the game: quitting and handing addresses to the desktop.
class Application {
 public:
  using UrlOpener = std::function<void(const std::string&)>;

  /// Ends the main loop after the current frame.
  static void Quit();
  static bool IsQuitRequested();
  static void ResetQuit();

  /// Opens an http(s) address with the desktop's handler; anything else is refused with a log line.
  /// Returns false when refused or when the handler could not be started. Never waits on the handler.
  static bool OpenURL(std::string_view url);
  /// True for what OpenURL accepts: http:// or https://, a host, no whitespace or control characters.
  static bool IsOpenableUrl(std::string_view url);
  /// Replaces the launcher (tests record instead); an empty function restores `xdg-open`.
  static void SetUrlOpener(UrlOpener opener);

  static std::string_view platform() { return "linux"; }

  /// The most memory this process has held resident so far (the kernel's high-water mark, VmHWM),
  /// in MiB; 0 when the system does not say.
  static double PeakResidentMegabytes();
};

}  // namespace engine
