#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class FontFace;

/// The UI pass's one texture (single channel): a white block for flat quads and whole lines of
/// text, each rasterised once from cached glyph bitmaps and then drawn as a single quad. Lines
/// too wide for a run fall back to one quad per glyph. When the texture fills up, what is drawn
/// this frame may miss text, and the atlas starts afresh on the next BeginFrame. Until it is
/// kSize x kSize it grows instead (Grow, twice as tall, the frame's text placed again by the UI
/// pass). Only boxes placed since the last upload are kept on the CPU: the texture is the one
/// full copy.
class UiAtlas {
 public:
  static constexpr int kSize = 2048;
  /// The texture's first height: a level's HUD fills about 140 rows of it.
  static constexpr int kStartHeight = 256;
  static constexpr int kMaxPixelHeight = 256;

  /// A placed bitmap: pixel box relative to the pen on the baseline (y up) and its texture
  /// coordinates. `advance` is the pen movement in pixels (runs: the line's width).
  struct Placed {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool blank = true;
  };

  explicit UiAtlas(FontFace& face);
  ~UiAtlas();

  /// One line of UTF-8 text at an integer pixel height, or null when it cannot be placed.
  const Placed* Run(std::string_view line, int pixelHeight);
  /// One glyph at an integer pixel height, or null when it cannot be placed.
  const Placed* Glyph(int glyphIndex, int pixelHeight);
  float whiteU() const { return 1.5f / kSize; }
  float whiteV() const { return 1.5f / static_cast<float>(m_height); }
  int height() const { return m_height; }

  void BeginFrame();
  /// When full and not yet kSize tall: doubles the height and forgets what was placed, so the
  /// caller places it again. Returns whether it grew.
  bool Grow();
  /// Uploads what changed; creates the texture on first use and after it grew. Returns the GL name.
  unsigned Upload();
  /// Deletes the texture; what was placed is forgotten and drawn afresh into the next one.
  void Release();
  FontFace& face() { return m_face; }
  std::size_t runCount() const { return m_runs.size(); }
  /// Restarts at the full size (growing is not counted).
  std::uint64_t resets() const { return m_resets; }

 private:
  struct Bitmap {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // box relative to the pen, y down (stb's convention)
    std::uint32_t offset = 0;          // into m_glyphPixels
  };
  // A placed box waiting for the next upload; its pixels are in m_staging.
  struct Pending {
    int x = 0, y = 0, w = 0, h = 0;
    std::size_t offset = 0;
  };
  struct RunEntry {
    std::string text;
    int pixelHeight;
    Placed placed;
  };
  const Bitmap& GlyphBitmap(int glyphIndex, int pixelHeight);
  bool Allocate(int w, int h, int& x, int& y);
  Placed PlaceBox(int x, int y, int w, int h, int left, int top) const;
  std::uint8_t* Stage(int x, int y, int w, int h);
  void Reset();
  void Forget();

  FontFace& m_face;
  std::vector<std::uint8_t> m_staging;
  std::vector<Pending> m_pending;
  std::vector<std::uint8_t> m_glyphPixels;
  std::unordered_map<std::uint64_t, Bitmap> m_bitmaps;
  std::unordered_multimap<std::uint64_t, RunEntry> m_runs;
  std::unordered_map<std::uint64_t, Placed> m_glyphs;
  int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
  int m_height = kStartHeight;
  int m_textureHeight = 0;  // of the GL texture as made
  bool m_full = false;
  bool m_clear = true;  // the texture still holds what was placed before the last reset
  std::uint64_t m_resets = 0;
  unsigned m_texture = 0;
};

}  // namespace engine::detail
