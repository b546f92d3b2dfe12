/*
 * Loads a TrueType file through stb_truetype and measures UTF-8 text with it. MeasureWidth decodes
 * the text, adds up cached glyph advances in font units and scales the widest line once at the
 * end. If the file cannot be loaded, the default metrics stay in place and the same path yields
 * estimates.
 */
#include "FontFace.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace engine::detail {

namespace {
// Without a font file, the stand-in metrics: every character as wide as this share of the height.
constexpr float kFallbackAdvance = 0.55f;
}  // namespace

// Needs i < s.size() on entry, as the first byte is read unchecked. The bytes C3 A9 give cp = 3,
// then 3 * 64 + 41 = 233, which is U+00E9.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = 0;
  std::uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a cut-off sequence
    // cannot swallow the character after it.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp > 0x10FFFF ? kReplacement : cp;
}

struct FontFace::Impl {
  // stb_truetype keeps a pointer into these bytes, so they must live, unmoved, as long as info is
  // used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

FontFace& FontFace::Default() {
  static FontFace face(Font::kDefaultPath);
  return face;
}

FontFace::FontFace(const std::string& path) : m_impl(std::make_unique<Impl>()) {
  // One read of the whole file: the first scene waits for it (a byte-wise copy took 2-3 ms).
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg the file size; a missing or empty file leaves data empty.
  if (const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1; size > 0) {
    m_impl->data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(m_impl->data.data()), size)) m_impl->data.clear();
  }
  if (m_impl->data.empty() || stbtt_InitFont(&m_impl->info, m_impl->data.data(),
                                             stbtt_GetFontOffsetForIndex(m_impl->data.data(), 0)) == 0) {
    Log::Warning("Font: cannot load '" + path + "'; text uses estimated metrics and is not drawn");
    m_impl->data.clear();
    return;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&m_impl->info, &ascent, &descent, &gap);
  m_ascent = static_cast<float>(ascent);
  m_descent = static_cast<float>(descent);
  m_lineGap = static_cast<float>(gap);
  m_loaded = true;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

const void* FontFace::info() const { return m_loaded ? &m_impl->info : nullptr; }

float FontFace::Scale(float pixelHeight) const {
  float span = m_ascent - m_descent;
  return span > 0.0f ? pixelHeight / span : 0.0f;
}

const FontFace::Glyph& FontFace::GetGlyph(std::uint32_t cp) {
  auto make = [&]() {
    Glyph g;
    if (!m_loaded) {
      // Scale divides by the same span, so it cancels out: three characters at 20 pixels measure 3
      // * 0.55 * 20 = 33.
      g.advance = kFallbackAdvance * (m_ascent - m_descent);
      return g;
    }
    g.index = stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, g.index, &advance, &lsb);
    g.advance = static_cast<float>(advance);
    return g;
  };
  if (cp < m_latin.size()) {
    // A separate flag is needed because glyph index 0 is a valid cached answer, meaning missing.
    if (!m_latinKnown[cp]) {
      m_latin[cp] = make();
      m_latinKnown[cp] = true;
    }
    return m_latin[cp];
  }
  auto it = m_other.find(cp);
  if (it == m_other.end()) it = m_other.emplace(cp, make()).first;
  // References to unordered_map elements survive a rehash, so the glyph stays valid as more are
  // cached.
  return it->second;
}

float FontFace::MeasureWidth(std::string_view text, float pixelHeight) {
  float widest = 0.0f, line = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      continue;
    }
    line += GetGlyph(cp).advance;
  }
  // Takes in the last line, which has no newline after it.
  return std::max(widest, line) * Scale(pixelHeight);
}

}  // namespace engine::detail
