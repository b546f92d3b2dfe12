#pragma once

namespace engine {

/// Size of the window's drawable area in pixels. 1280x720 until a window reports its size,
/// which is also what headless runs keep.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  /// Called by the window on open and resize; sizes below 1 are taken as 1.
  static void SetSize(int width, int height);
  static bool fullScreen();
  static void SetFullScreenFlag(bool value);
};

}  // namespace engine
