#pragma once

#include <cstdint>
#include <vector>

#include "GlProgram.h"

namespace engine::detail {

/// The frame the renderer draws into: colour and depth at the window's drawable size. Keeping
/// our own framebuffer means the last frame can still be read after it was shown. With
/// multisampling the frame is drawn into a multisampled buffer and resolved into a plain one,
/// which the window and screenshots read.
///
/// Only the plain colour buffer is made up front. The depth and multisampled buffers are made
/// by the first frame that draws geometry: a frame of UI alone (the consent screen) is cleared
/// into the plain buffer directly, which gives the pixels a resolved cleared frame would, without
/// the memory or the resolve.
class GlRenderTarget {
 public:
  ~GlRenderTarget() = default;
  /// Samples per pixel for the next Resize: 0 or 1 draws without multisampling; more is clamped
  /// to what the driver offers.
  void SetSamples(int samples) { m_requestedSamples = samples; }
  /// Samples per pixel a frame with geometry is drawn with (1 without multisampling, or once the
  /// driver refused the multisampled buffer).
  int samples() const { return m_samples; }
  /// Creates or resizes the plain colour buffer; false when it is incomplete. Buffers made for
  /// geometry are made again at the new size by the next frame that needs them.
  bool Resize(int width, int height);
  /// Binds the buffer this frame draws into: with `geometry` the multisampled one (made now if
  /// needed; a buffer the driver refuses falls back to one sample) or the plain one with depth.
  void Bind(bool geometry);
  /// Resolves a multisampled frame into the plain one and leaves the plain one bound, for what
  /// needs no multisampling (the UI's upright quads and pre-smoothed glyphs).
  void Resolve() const;
  /// Copies the frame to the window's framebuffer with a one-texel-per-pixel shader: drivers
  /// that compile a blit's shaders afresh in every process keep ours in their shader cache.
  void BlitToWindow(int windowWidth, int windowHeight);
  bool ReadPixels(std::vector<std::uint8_t>& rgba) const;
  void Release();
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  bool MakeGeometryBuffers();
  bool MakeCopyProgram();

  unsigned m_fbo = 0, m_color = 0, m_depth = 0;
  unsigned m_msFbo = 0, m_msColor = 0, m_msDepth = 0;
  int m_width = 0, m_height = 0;
  int m_requestedSamples = 1;
  int m_samples = 1;
  int m_builtFor = 0;
  bool m_geometryReady = false;  // depth (and the multisampled buffer) exist at this size
  bool m_multisampledFrame = false;
  GlProgram m_copy;
  unsigned m_copyVao = 0;
  int m_uCopyScale = -1;
  bool m_copyFailed = false;
};

}  // namespace engine::detail
