#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::detail {

/// Reads one UTF-8 code point at `i` and moves past it; malformed bytes read as U+FFFD.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i);

/// A TrueType font file loaded once, with cached glyph lookups and advances. Metrics scale
/// linearly with the pixel height (ascent to descent), so one cache serves every size.
class FontFace {
 public:
  struct Glyph {
    int index = 0;         // glyph in the font, 0 when missing
    float advance = 0.0f;  // font units
  };

  /// The UI font, loaded on first use from Font::kDefaultPath.
  static FontFace& Default();

  explicit FontFace(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool loaded() const { return m_loaded; }
  /// Font units to pixels for a pixel height.
  float Scale(float pixelHeight) const;
  /// Font units.
  float ascent() const { return m_ascent; }
  float descent() const { return m_descent; }
  float lineGap() const { return m_lineGap; }
  const Glyph& GetGlyph(std::uint32_t codepoint);
  /// Width of the widest line, pixels.
  float MeasureWidth(std::string_view text, float pixelHeight);
  /// stbtt_fontinfo for the rasteriser; null when not loaded.
  const void* info() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  bool m_loaded = false;
  float m_ascent = 0.8f;
  float m_descent = -0.2f;
  float m_lineGap = 0.0f;
  std::array<Glyph, 256> m_latin{};
  std::array<bool, 256> m_latinKnown{};
  std::unordered_map<std::uint32_t, Glyph> m_other;
};

}  // namespace engine::detail
