/*
 * Stores an image as 8-bit RGBA rows, converting float colours on the way in and out, and builds
 * sprites that cover a whole texture.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Rounds to nearest after clamping: 0.5 becomes 127.5 and is stored as 128, so a colour read back
// can differ slightly.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
std::uint64_t NextUid() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_uid(NextUid()) {
  m_pixels.resize(static_cast<std::size_t>(m_width) * m_height * 4);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) SetPixel(x, y, fill);
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  // Four bytes a pixel: (2, 1) in a texture 10 wide starts at (10 + 2) * 4 = 48.
  std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 4;
  m_pixels[i] = ToByte(c.r);
  m_pixels[i + 1] = ToByte(c.g);
  m_pixels[i + 2] = ToByte(c.b);
  m_pixels[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
  std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 4;
  return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f, m_pixels[i + 3] / 255.0f};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // The size must be read before the next line moves the pointer away.
  s->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  s->texture = std::move(texture);
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine
