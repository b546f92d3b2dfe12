#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

/// The frame the renderer draws into: colour and depth at the window's drawable size. Keeping
/// our own framebuffer means the last frame can still be read after it was shown.
class GlRenderTarget {
 public:
  ~GlRenderTarget() = default;
  /// Creates or resizes the buffers; false when the framebuffer is incomplete.
  bool Resize(int width, int height);
  void Bind() const;
  /// Copies the frame to the window's framebuffer.
  void BlitToWindow(int windowWidth, int windowHeight) const;
  bool ReadPixels(std::vector<std::uint8_t>& rgba) const;
  void Release();
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  unsigned m_fbo = 0, m_color = 0, m_depth = 0;
  int m_width = 0, m_height = 0;
};

}  // namespace engine::detail
