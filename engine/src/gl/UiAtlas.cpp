#include "UiAtlas.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "render/FontFace.h"

namespace engine::detail {

namespace {

constexpr int kWhiteBlock = 4;
constexpr int kPadding = 1;
// Cached glyph bitmaps past this many bytes are dropped and rasterised again when needed.
constexpr std::size_t kMaxGlyphBytes = 8u << 20;
// Staged pixels past this many bytes (a scene's first frame of text) are let go after the upload.
constexpr std::size_t kKeptStagingBytes = 256u << 10;
// The texture is cleared through a band of zeros this many rows tall.
constexpr int kClearRows = 32;

std::uint64_t GlyphKey(int glyphIndex, int pixelHeight) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyphIndex)) << 16) |
         static_cast<std::uint64_t>(pixelHeight);
}

}  // namespace

UiAtlas::UiAtlas(FontFace& face) : m_face(face) {
  m_pending.reserve(256);
  m_bitmaps.reserve(1024);
  m_runs.reserve(1024);
  m_glyphs.reserve(256);
  m_glyphPixels.reserve(1u << 20);
  Reset();
  m_resets = 0;
}

UiAtlas::~UiAtlas() = default;

void UiAtlas::Reset() {
  Forget();
  ++m_resets;
}

void UiAtlas::Forget() {
  m_staging.clear();
  m_pending.clear();
  std::fill_n(Stage(0, 0, kWhiteBlock, kWhiteBlock), kWhiteBlock * kWhiteBlock, std::uint8_t{255});
  m_runs.clear();
  m_glyphs.clear();
  // Boxes keep a padding from the texture's top and left edges too: the filter must read zeros
  // there, not the box's own edge clamped outwards.
  m_shelfX = kWhiteBlock + kPadding;
  m_shelfY = kPadding;
  m_shelfHeight = kWhiteBlock;
  m_full = false;
  m_clear = true;
}

// A zeroed w x h box of staged pixels, rows top-down, uploaded to (x, y) by the next Upload.
std::uint8_t* UiAtlas::Stage(int x, int y, int w, int h) {
  const std::size_t offset = m_staging.size();
  m_staging.resize(offset + static_cast<std::size_t>(w) * h);
  m_pending.push_back({x, y, w, h, offset});
  return &m_staging[offset];
}

void UiAtlas::BeginFrame() {
  if (!m_full || Grow()) return;
  if (m_resets == 0) Log::Info("UI atlas full: starting afresh");
  Reset();
}

bool UiAtlas::Grow() {
  if (!m_full || m_height >= kSize) return false;
  m_height *= 2;
  Forget();
  return true;
}

const UiAtlas::Bitmap& UiAtlas::GlyphBitmap(int glyphIndex, int pixelHeight) {
  std::uint64_t key = GlyphKey(glyphIndex, pixelHeight);
  auto it = m_bitmaps.find(key);
  if (it != m_bitmaps.end()) return it->second;
  if (m_glyphPixels.size() > kMaxGlyphBytes) {
    m_bitmaps.clear();
    m_glyphPixels.clear();
  }
  Bitmap b;
  if (const auto* info = static_cast<const stbtt_fontinfo*>(m_face.info())) {
    float scale = m_face.Scale(static_cast<float>(pixelHeight));
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(info, glyphIndex, scale, scale, &ix0, &iy0, &ix1, &iy1);
    if (ix1 > ix0 && iy1 > iy0) {
      b = {ix0, iy0, ix1 - ix0, iy1 - iy0, static_cast<std::uint32_t>(m_glyphPixels.size())};
      m_glyphPixels.resize(m_glyphPixels.size() + static_cast<std::size_t>(b.w) * b.h);
      stbtt_MakeGlyphBitmap(info, &m_glyphPixels[b.offset], b.w, b.h, b.w, scale, scale, glyphIndex);
    }
  }
  return m_bitmaps.emplace(key, b).first->second;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
  if (m_full || w + kPadding > kSize || h + kPadding > kSize) return false;
  if (m_shelfX + w + kPadding > kSize) {
    m_shelfY += m_shelfHeight + kPadding;
    m_shelfX = kPadding;
    m_shelfHeight = 0;
  }
  if (m_shelfY + h + kPadding > m_height) {
    m_full = true;
    return false;
  }
  x = m_shelfX;
  y = m_shelfY;
  m_shelfX += w + kPadding;
  m_shelfHeight = std::max(m_shelfHeight, h);
  return true;
}

// Texture rows run top-down within a placed box: the box's top row is its first.
UiAtlas::Placed UiAtlas::PlaceBox(int x, int y, int w, int h, int left, int top) const {
  constexpr float kInv = 1.0f / kSize;
  const float invHeight = 1.0f / static_cast<float>(m_height);
  Placed p;
  p.blank = false;
  p.x0 = static_cast<float>(left);
  p.x1 = static_cast<float>(left + w);
  p.y1 = static_cast<float>(-top);
  p.y0 = static_cast<float>(-top - h);
  p.u0 = static_cast<float>(x) * kInv;
  p.u1 = static_cast<float>(x + w) * kInv;
  p.v0 = static_cast<float>(y + h) * invHeight;
  p.v1 = static_cast<float>(y) * invHeight;
  return p;
}

const UiAtlas::Placed* UiAtlas::Glyph(int glyphIndex, int pixelHeight) {
  pixelHeight = std::clamp(pixelHeight, 1, kMaxPixelHeight);
  std::uint64_t key = GlyphKey(glyphIndex, pixelHeight);
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) return &it->second;
  const Bitmap& b = GlyphBitmap(glyphIndex, pixelHeight);
  Placed p;
  if (b.w > 0) {
    int x = 0, y = 0;
    if (!Allocate(b.w, b.h, x, y)) return nullptr;
    std::copy_n(&m_glyphPixels[b.offset], static_cast<std::size_t>(b.w) * b.h, Stage(x, y, b.w, b.h));
    p = PlaceBox(x, y, b.w, b.h, b.x0, b.y0);
  }
  return &m_glyphs.emplace(key, p).first->second;
}

const UiAtlas::Placed* UiAtlas::Run(std::string_view line, int pixelHeight) {
  pixelHeight = std::clamp(pixelHeight, 1, kMaxPixelHeight);
  std::uint64_t key = std::hash<std::string_view>{}(line)*31u + static_cast<std::uint64_t>(pixelHeight);
  auto [first, last] = m_runs.equal_range(key);
  for (auto it = first; it != last; ++it)
    if (it->second.pixelHeight == pixelHeight && it->second.text == line) return &it->second.placed;
  if (m_full) return nullptr;

  // Lay the line out as the per-glyph path would: pens snapped to whole pixels.
  float scale = m_face.Scale(static_cast<float>(pixelHeight));
  float pen = 0.0f;
  int left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
  for (std::size_t i = 0; i < line.size();) {
    const FontFace::Glyph& g = m_face.GetGlyph(DecodeUtf8(line, i));
    const Bitmap& b = GlyphBitmap(g.index, pixelHeight);
    if (b.w > 0) {
      int x = static_cast<int>(std::floor(pen + 0.5f)) + b.x0;
      if (!any) left = x, right = x + b.w, top = b.y0, bottom = b.y0 + b.h;
      left = std::min(left, x), right = std::max(right, x + b.w);
      top = std::min(top, b.y0), bottom = std::max(bottom, b.y0 + b.h);
      any = true;
    }
    pen += g.advance * scale;
  }
  Placed p;
  if (any) {
    int w = right - left, h = bottom - top;
    int x = 0, y = 0;
    if (!Allocate(w, h, x, y)) return nullptr;
    // The glyph bitmaps may have been dropped and remade by the lookups above; offsets are read
    // afresh below, after which nothing is added.
    Stage(x, y, w, h);
    const std::size_t box = m_pending.back().offset;
    pen = 0.0f;
    for (std::size_t i = 0; i < line.size();) {
      const FontFace::Glyph& g = m_face.GetGlyph(DecodeUtf8(line, i));
      const Bitmap& b = GlyphBitmap(g.index, pixelHeight);
      if (b.w > 0) {
        int gx = static_cast<int>(std::floor(pen + 0.5f)) + b.x0 - left;
        int gy = b.y0 - top;
        for (int row = 0; row < b.h; ++row) {
          const std::uint8_t* src = &m_glyphPixels[b.offset + static_cast<std::size_t>(row) * b.w];
          std::uint8_t* dst = &m_staging[box + static_cast<std::size_t>(gy + row) * w + gx];
          // Neighbouring glyphs may overlap by a pixel: keep the stronger coverage.
          for (int col = 0; col < b.w; ++col) dst[col] = std::max(dst[col], src[col]);
        }
      }
      pen += g.advance * scale;
    }
    p = PlaceBox(x, y, w, h, left, top);
  }
  p.advance = pen;
  auto it = m_runs.emplace(key, RunEntry{std::string(line), pixelHeight, p});
  return &it->second.placed;
}

unsigned UiAtlas::Upload() {
  if (m_texture == 0) {
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_textureHeight = 0;
  }
  if (m_textureHeight != m_height) {
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, m_height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    m_textureHeight = m_height;
    m_clear = true;
  }
  if (!m_clear && m_pending.empty()) return m_texture;
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (m_clear) {
    // Padding between boxes must read as empty under linear filtering, whatever was there before.
    static const std::uint8_t kZeros[static_cast<std::size_t>(kSize) * kClearRows] = {};
    for (int y = 0; y < m_height; y += kClearRows)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kSize, kClearRows, GL_RED, GL_UNSIGNED_BYTE, kZeros);
    m_clear = false;
  }
  for (const Pending& p : m_pending)
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.w, p.h, GL_RED, GL_UNSIGNED_BYTE, &m_staging[p.offset]);
  m_pending.clear();
  m_staging.clear();
  if (m_staging.capacity() > kKeptStagingBytes) std::vector<std::uint8_t>().swap(m_staging);
  return m_texture;
}

void UiAtlas::Release() {
  if (m_texture) glDeleteTextures(1, &m_texture);
  m_texture = 0;
  m_textureHeight = 0;
  // The texture was the only copy of what was placed.
  Forget();
}

}  // namespace engine::detail
