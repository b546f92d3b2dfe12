#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

/// The frame the renderer draws into: colour and depth at the window's drawable size. Keeping
/// our own framebuffer means the last frame can still be read after it was shown. With
/// multisampling the frame is drawn into a multisampled buffer and resolved into a plain one,
/// which the window and screenshots read.
class GlRenderTarget {
 public:
  ~GlRenderTarget() = default;
  /// Samples per pixel for the next Resize: 0 or 1 draws without multisampling; more is clamped
  /// to what the driver offers.
  void SetSamples(int samples) { m_requestedSamples = samples; }
  /// Samples per pixel in use (1 without multisampling).
  int samples() const { return m_samples; }
  /// Creates or resizes the buffers; false when the framebuffer is incomplete. A multisampled
  /// buffer the driver refuses falls back to one sample.
  bool Resize(int width, int height);
  void Bind() const;
  /// Resolves the multisampled frame into the plain one and leaves the plain one bound, for
  /// what needs no multisampling (the UI's upright quads and pre-smoothed glyphs).
  void Resolve() const;
  /// Copies the frame to the window's framebuffer.
  void BlitToWindow(int windowWidth, int windowHeight) const;
  bool ReadPixels(std::vector<std::uint8_t>& rgba) const;
  void Release();
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  bool Build(int samples);

  unsigned m_fbo = 0, m_color = 0, m_depth = 0;
  unsigned m_msFbo = 0, m_msColor = 0, m_msDepth = 0;
  int m_width = 0, m_height = 0;
  int m_requestedSamples = 1;
  int m_samples = 1;
  int m_builtFor = 0;
};

}  // namespace engine::detail
