#pragma once

#include <string_view>

namespace engine {

/// Metrics of the UI font (DejaVu Sans), the same the renderer draws with. Usable headless.
/// Without the font file every character is 0.55 x the height wide (logged once).
class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  /// Width in pixels of one line of UTF-8 text at `pixelHeight` (ascent to descent).
  /// With several lines, the widest.
  static float MeasureWidth(std::string_view text, float pixelHeight);
  /// Distance between baselines of consecutive lines.
  static float LineHeight(float pixelHeight);
  /// Baseline to the top of the tallest glyphs.
  static float Ascent(float pixelHeight);
  /// True when the font file was loaded.
  static bool Available();
};

}  // namespace engine
