/*
 * Holds the colour, depth and multisampled buffers a frame is drawn into and brings the finished
 * picture to the window or back to memory. Resize picks between the window's own framebuffer and
 * an offscreen one and must come before Bind. Per frame, Bind selects the buffer, Resolve folds
 * the samples into the plain colour texture, and BlitToWindow copies that texture to framebuffer
 * 0. Offscreen depth and multisampled storage wait until Bind is asked for geometry. m_samples is
 * the count in effect while m_builtFor is the count the last rebuild aimed for, so they differ
 * after a driver refusal.
 */
#include "GlRenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// A triangle over the whole window; each pixel fetches the frame's texel under it (nearest, as
// the blit did when the sizes differ).
const char* kCopyVertexShader = R"(#version 330 core
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// gl_FragCoord sits at pixel centres and the ivec2 conversion truncates: with an 800-wide frame in
// a 400-wide window the scale is 2, so column 0 gives 0.5 * 2 = 1 and reads texel 1.
const char* kCopyFragmentShader = R"(#version 330 core
uniform sampler2D uFrame;
uniform vec2 uScale;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy * uScale), 0);
}
)";

// Leaves framebuffer 0 bound, so callers must bind their own again before drawing.
bool Complete(unsigned fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Storage is allocated anew on each call, so the same names serve every size. Colour and depth
// share one sample count, without which the framebuffer would be incomplete.
bool AttachMultisampled(unsigned fbo, unsigned color, unsigned depth, int samples, int width, int height) {
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return Complete(fbo);
}

}  // namespace

bool GlRenderTarget::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  int samples = std::max(m_requestedSamples, 1);
  // The limit is queried only when multisampling is wanted; a request for 16 with a limit of 8
  // becomes 8.
  if (samples > 1) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
  }
  // The window's framebuffer serves when it is what the frame needs: depth, and for a
  // multisampled frame the same samples. A multisampled window draws a single-sampled frame with
  // multisampling switched off.
  const bool direct = m_windowHasDepth && (samples <= 1 || samples == m_windowSamples);
  if (direct) {
    if (!m_direct) ReleaseOwnBuffers();
    m_direct = true;
    m_width = width;
    m_height = height;
    m_builtFor = m_samples = samples;
    m_geometryReady = true;
    return true;
  }
  if (m_direct) {
    m_direct = false;
    m_builtFor = 0;
  }
  // Compared with m_builtFor and not m_samples: if 4 samples were refused, m_samples is 1 but
  // m_builtFor still 4, so the same request returns here instead of rebuilding and being refused
  // again.
  if (m_fbo && width == m_width && height == m_height && samples == m_builtFor) return true;
  m_width = width;
  m_height = height;
  m_builtFor = samples;
  m_samples = samples;
  m_geometryReady = false;
  if (samples <= 1 && m_msFbo) {
    glDeleteFramebuffers(1, &m_msFbo);
    glDeleteRenderbuffers(1, &m_msColor);
    glDeleteRenderbuffers(1, &m_msDepth);
    m_msFbo = m_msColor = m_msDepth = 0;
  }
  if (!m_fbo) {
    glGenFramebuffers(1, &m_fbo);
    glGenTextures(1, &m_color);
  }
  glBindTexture(GL_TEXTURE_2D, m_color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
  // The old size's depth goes; the next frame with geometry makes it again.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  return Complete(m_fbo);
}

// Gives the frame its depth, trying multisampled storage first and dropping to a plain depth
// renderbuffer on m_fbo if that is refused. Needs m_fbo and its colour texture from Resize.
bool GlRenderTarget::MakeGeometryBuffers() {
  if (m_samples > 1) {
    if (!m_msFbo) {
      glGenFramebuffers(1, &m_msFbo);
      glGenRenderbuffers(1, &m_msColor);
      glGenRenderbuffers(1, &m_msDepth);
    }
    if (AttachMultisampled(m_msFbo, m_msColor, m_msDepth, m_samples, m_width, m_height)) return true;
    // A driver may list a sample count it then refuses for these formats: draw without.
    glDeleteFramebuffers(1, &m_msFbo);
    glDeleteRenderbuffers(1, &m_msColor);
    glDeleteRenderbuffers(1, &m_msDepth);
    m_msFbo = m_msColor = m_msDepth = 0;
    // Stays at 1 until a later Resize really rebuilds, so Bind picks m_fbo from here on.
    m_samples = 1;
  }
  if (!m_depth) glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  return Complete(m_fbo);
}

void GlRenderTarget::Bind(bool geometry) {
  if (m_direct) {
    m_multisampledFrame = geometry && m_samples > 1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
    if (m_windowSamples > 1) {
      if (m_samples > 1)
        glEnable(GL_MULTISAMPLE);
      else
        glDisable(GL_MULTISAMPLE);
    }
    return;
  }
  if (geometry && !m_geometryReady) {
    m_geometryReady = MakeGeometryBuffers();
    if (!m_geometryReady)
      Log::Error("Renderer: no depth buffer at " + std::to_string(m_width) + "x" + std::to_string(m_height));
  }
  m_multisampledFrame = geometry && m_samples > 1 && m_msFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, m_multisampledFrame ? m_msFbo : m_fbo);
  glViewport(0, 0, m_width, m_height);
}

void GlRenderTarget::Resolve() const {
  if (m_direct) {
    // What follows is drawn single-sampled, as after a resolve; the swap resolves the window.
    if (m_windowSamples > 1) glDisable(GL_MULTISAMPLE);
    return;
  }
  if (!m_multisampledFrame) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
  // Both rectangles have the same size, as GL requires when the source is multisampled.
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
}

bool GlRenderTarget::MakeCopyProgram() {
  std::string error;
  if (!m_copy.Build(kCopyVertexShader, kCopyFragmentShader, "window copy", error)) {
    Log::Warning("Renderer: " + error + "; the frame is blitted instead");
    // Remembered so that later frames go straight to the blit without compiling again.
    m_copyFailed = true;
    return false;
  }
  m_copy.Use();
  // Sampler values stay with the program, so unit 0 is set once and BlitToWindow binds the colour
  // texture there.
  glUniform1i(m_copy.Uniform("uFrame"), 0);
  m_uCopyScale = m_copy.Uniform("uScale");
  glGenVertexArrays(1, &m_copyVao);
  return true;
}

void GlRenderTarget::BlitToWindow(int windowWidth, int windowHeight) {
  if (m_direct) return;
  if (!m_copy.id() && (m_copyFailed || !MakeCopyProgram())) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // State left by the frame's passes could otherwise clip, reject or blend the triangle.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  m_copy.Use();
  // Frame texels per window pixel on each axis; the max keeps a zero-sized window from dividing by
  // zero.
  glUniform2f(m_uCopyScale, static_cast<float>(m_width) / static_cast<float>(std::max(windowWidth, 1)),
              static_cast<float>(m_height) / static_cast<float>(std::max(windowHeight, 1)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_color);
  // The core profile needs a vertex array bound to draw, even though the shader derives its
  // positions from gl_VertexID.
  glBindVertexArray(m_copyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Fills rgba with tightly packed rows from the bottom up, four bytes per pixel: 640 by 480 takes
// 1,228,800 bytes. Returns false before the first Resize.
bool GlRenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  if (!m_fbo && !m_direct) return false;
  rgba.resize(static_cast<std::size_t>(m_width) * m_height * 4);
  // Earlier errors are drained first, so the check at the end speaks only for this read.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_direct ? 0 : m_fbo);
  if (m_direct) glReadBuffer(GL_BACK);
  // Reading a multisampled window gives one sample per pixel on some drivers (llvmpipe): resolve
  // it into a buffer made for this read.
  unsigned resolved = 0, resolvedColor = 0;
  if (m_direct && m_windowSamples > 1) {
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &resolvedColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (resolved) {
    glDeleteFramebuffers(1, &resolved);
    glDeleteRenderbuffers(1, &resolvedColor);
  }
  return glGetError() == GL_NO_ERROR;
}

// The zeroed names let Resize and MakeGeometryBuffers create everything afresh, and make a second
// call harmless.
void GlRenderTarget::ReleaseOwnBuffers() {
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_color) glDeleteTextures(1, &m_color);
  if (m_depth) glDeleteRenderbuffers(1, &m_depth);
  if (m_msFbo) glDeleteFramebuffers(1, &m_msFbo);
  if (m_msColor) glDeleteRenderbuffers(1, &m_msColor);
  if (m_msDepth) glDeleteRenderbuffers(1, &m_msDepth);
  m_fbo = m_color = m_depth = 0;
  m_msFbo = m_msColor = m_msDepth = 0;
  m_geometryReady = false;
}

// Frees the copy program too and returns to the state before the first Resize, except that the
// requested samples and the window's description survive for a later one.
void GlRenderTarget::Release() {
  ReleaseOwnBuffers();
  if (m_copyVao) glDeleteVertexArrays(1, &m_copyVao);
  m_copy.Release();
  m_copyVao = 0;
  m_direct = false;
  m_copyFailed = false;
  m_width = m_height = 0;
  m_samples = 1;
  m_builtFor = 0;
  m_geometryReady = false;
  m_multisampledFrame = false;
}

}  // namespace engine::detail
