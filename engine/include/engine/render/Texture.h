#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// RGBA8 pixels in memory, rows bottom-up. The renderer uploads a texture when it first
/// draws it and again whenever `version` changes.
class Texture {
 public:
  Texture(int width, int height, Color fill = Color::White());
  static std::shared_ptr<Texture> Solid(Color c) { return std::make_shared<Texture>(1, 1, c); }

  int width() const { return m_width; }
  int height() const { return m_height; }
  const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// Call after a batch of SetPixel so the renderer uploads again.
  void Apply() { ++m_version; }
  std::uint32_t version() const { return m_version; }
  std::uint64_t uid() const { return m_uid; }
  std::string name;

 private:
  int m_width;
  int m_height;
  std::vector<std::uint8_t> m_pixels;
  std::uint32_t m_version = 1;
  std::uint64_t m_uid;
};

}  // namespace engine
