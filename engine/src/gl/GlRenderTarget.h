#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GlProgram.h"

namespace engine::detail {

/// The frame the renderer draws into. When the window's own framebuffer has a depth buffer and
/// the samples asked for, the frame is drawn straight into it ("direct"): no buffers of ours and
/// no copy to the window, which on a software rasteriser is a full-screen pass of its own.
/// Otherwise it is drawn into our framebuffer at the drawable size (with multisampling into a
/// multisampled buffer resolved into a plain one) and copied to the window when shown.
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
  /// What the window's framebuffer offers, for the next Resize: a depth buffer and its samples
  /// per pixel (1: none). A window without depth always draws through our framebuffer.
  void SetWindowFramebuffer(bool hasDepth, int samples) {
    m_windowHasDepth = hasDepth;
    m_windowSamples = std::max(samples, 1);
  }
  /// The frame is drawn into the window's framebuffer.
  bool direct() const { return m_direct; }
  /// Samples per pixel a frame with geometry is drawn with (1 without multisampling, or once the
  /// driver refused the multisampled buffer).
  int samples() const { return m_samples; }
  /// Chooses the direct or the offscreen path for the samples asked for; offscreen, creates or
  /// resizes the plain colour buffer (false when it is incomplete). Buffers made for geometry
  /// are made again at the new size by the next frame that needs them.
  bool Resize(int width, int height);
  /// Binds the buffer this frame draws into: with `geometry` the multisampled one (made now if
  /// needed; a buffer the driver refuses falls back to one sample) or the plain one with depth.
  void Bind(bool geometry);
  /// Resolves a multisampled frame into the plain one and leaves the plain one bound, for what
  /// needs no multisampling (the UI's upright quads and pre-smoothed glyphs).
  void Resolve() const;
  /// Copies the frame to the window's framebuffer with a one-texel-per-pixel shader: drivers
  /// that compile a blit's shaders afresh in every process keep ours in their shader cache.
  /// Nothing to do when direct.
  void BlitToWindow(int windowWidth, int windowHeight);
  /// The frame's pixels; when direct, the window's back buffer, so only until it is swapped.
  bool ReadPixels(std::vector<std::uint8_t>& rgba) const;
  void Release();
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  bool MakeGeometryBuffers();
  void ReleaseOwnBuffers();
  bool MakeCopyProgram();

  unsigned m_fbo = 0, m_color = 0, m_depth = 0;
  unsigned m_msFbo = 0, m_msColor = 0, m_msDepth = 0;
  int m_width = 0, m_height = 0;
  int m_requestedSamples = 1;
  int m_samples = 1;
  int m_builtFor = 0;
  bool m_geometryReady = false;  // depth (and the multisampled buffer) exist at this size
  bool m_multisampledFrame = false;
  bool m_windowHasDepth = false;
  int m_windowSamples = 1;
  bool m_direct = false;
  GlProgram m_copy;
  unsigned m_copyVao = 0;
  int m_uCopyScale = -1;
  bool m_copyFailed = false;
};

}  // namespace engine::detail
