#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// WindowConfig::antiAliasing's default: four samples on a graphics card, none on a software
/// rasteriser, where every sample costs a fragment of the CPU's time.
inline constexpr int kAutoAntiAliasing = -1;

/// True for a GL_RENDERER string naming a rasteriser that runs on the CPU (Mesa's llvmpipe,
/// softpipe and SWR, and the like).
bool IsSoftwareRasteriser(std::string_view rendererName);
/// Samples per pixel for an anti-aliasing request on the renderer named `rendererName` (GL_RENDERER): an explicit
/// count (0 or 1: off) stands; kAutoAntiAliasing gives 4, or 0 on a software rasteriser.
int AntiAliasingFor(std::string_view rendererName, int requested);

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// Swap on vertical blank, or hold frames to 60 Hz where vsync is unavailable. False: uncapped.
  bool vsync = true;
  /// Multisample anti-aliasing, samples per pixel: 0 or 1 off; more is clamped to what the
  /// driver offers; kAutoAntiAliasing picks by the renderer (AntiAliasingFor).
  int antiAliasing = kAutoAntiAliasing;
  std::string title = "Skyfare";
};

/// The frame-time overlay's figures (F3), in milliseconds of real time between frames.
struct FrameTimes {
  /// Every frame since the window opened.
  int frames = 0;
  double meanMs = 0.0;
  double worstMs = 0.0;
  /// The latest frames, as the overlay shows them (up to 120).
  int recentFrames = 0;
  double recentMeanMs = 0.0;
  double recentWorstMs = 0.0;
};

namespace detail {
struct WindowState;
}

/// The game's window: an OpenGL 3.3 core context, the renderer that draws the current engine's
/// scene into it, and the input devices (keyboard, mouse, touch, game controllers) fed into
/// the engine's input. Needs a current Engine; at most one window at a time.
class Window {
 public:
  /// Null and a reason in `error` when no window can be made (no display, no OpenGL 3.3).
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles pending events: input devices, resize, focus loss (all input released). False once
  /// the user closed the window or Application::Quit() was called. The window's keys are read
  /// from the engine's input in each frame, from any source (keyboard, gamepad, script): F3
  /// frame-time overlay, F11 fullscreen, F12 screenshot into Paths::ScreenshotDir().
  bool PumpEvents();
  /// Shows the frame the renderer drew; waits for vsync or the 60 Hz limiter (not with
  /// WindowConfig::vsync false).
  void Present();
  /// PNG of the last rendered frame. False (with a log line) when it cannot be written.
  bool SaveScreenshot(const std::string& path);
  /// RGBA8 pixels of the last rendered frame, rows bottom-up.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  void SetFullscreen(bool value);
  bool fullscreen() const;
  int width() const;
  int height() const;
  /// Real seconds since the previous call (the first call: since Open). Each call after the
  /// first counts one frame in frameTimes().
  float FrameSeconds();
  /// What the overlay shows, and the same over the whole run; logged when the window closes.
  FrameTimes frameTimes() const;
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen").
  std::string driver() const;

 private:
  Window();
  std::unique_ptr<detail::WindowState> m_state;
};

}  // namespace engine
