/*
 * Answers text measurements in pixels by passing them to the shared default font face.
 */
#include "engine/render/Font.h"

#include "FontFace.h"

namespace engine {

float Font::MeasureWidth(std::string_view text, float pixelHeight) {
  if (pixelHeight <= 0.0f) return 0.0f;
  return detail::FontFace::Default().MeasureWidth(text, pixelHeight);
}

float Font::LineHeight(float pixelHeight) {
  auto& f = detail::FontFace::Default();
  // Descent is negative below the baseline, so subtracting it adds: 0.8 and -0.2 with no gap span
  // 1.
  return (f.ascent() - f.descent() + f.lineGap()) * f.Scale(pixelHeight);
}

float Font::Ascent(float pixelHeight) {
  auto& f = detail::FontFace::Default();
  return f.ascent() * f.Scale(pixelHeight);
}

bool Font::Available() { return detail::FontFace::Default().loaded(); }

}  // namespace engine
