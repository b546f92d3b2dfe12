#include "GlRenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine::detail {

namespace {

bool AttachStorage(unsigned fbo, unsigned color, unsigned depth, int samples, int width, int height) {
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

}  // namespace

bool GlRenderTarget::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  int samples = std::max(m_requestedSamples, 1);
  if (samples > 1) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
  }
  if (m_fbo && width == m_width && height == m_height && samples == m_builtFor) return true;
  m_width = width;
  m_height = height;
  m_builtFor = samples;
  if (Build(samples)) return true;
  // A driver may list a sample count it then refuses for these formats: draw without.
  return samples > 1 && Build(1);
}

bool GlRenderTarget::Build(int samples) {
  if (!m_fbo) {
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
  }
  m_samples = 1;
  if (!AttachStorage(m_fbo, m_color, m_depth, 1, m_width, m_height)) return false;
  if (samples <= 1) {
    if (m_msFbo) {
      glDeleteFramebuffers(1, &m_msFbo);
      glDeleteRenderbuffers(1, &m_msColor);
      glDeleteRenderbuffers(1, &m_msDepth);
      m_msFbo = m_msColor = m_msDepth = 0;
    }
    return true;
  }
  if (!m_msFbo) {
    glGenFramebuffers(1, &m_msFbo);
    glGenRenderbuffers(1, &m_msColor);
    glGenRenderbuffers(1, &m_msDepth);
  }
  if (!AttachStorage(m_msFbo, m_msColor, m_msDepth, samples, m_width, m_height)) return false;
  m_samples = samples;
  return true;
}

void GlRenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msFbo : m_fbo);
  glViewport(0, 0, m_width, m_height);
}

void GlRenderTarget::Resolve() const {
  if (m_samples <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
}

void GlRenderTarget::BlitToWindow(int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  if (!m_fbo) return false;
  rgba.resize(static_cast<std::size_t>(m_width) * m_height * 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

void GlRenderTarget::Release() {
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_color) glDeleteRenderbuffers(1, &m_color);
  if (m_depth) glDeleteRenderbuffers(1, &m_depth);
  if (m_msFbo) glDeleteFramebuffers(1, &m_msFbo);
  if (m_msColor) glDeleteRenderbuffers(1, &m_msColor);
  if (m_msDepth) glDeleteRenderbuffers(1, &m_msDepth);
  m_fbo = m_color = m_depth = 0;
  m_msFbo = m_msColor = m_msDepth = 0;
  m_width = m_height = 0;
  m_samples = 1;
  m_builtFor = 0;
}

}  // namespace engine::detail
