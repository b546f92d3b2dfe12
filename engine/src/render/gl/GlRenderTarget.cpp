/*
 * Owns an offscreen framebuffer with colour and depth renderbuffers. Resize() must come first; a
 * frame is then drawn after Bind(), copied out by BlitToWindow() and can be read by ReadPixels().
 * All calls that reach GL need its context current.
 */
#include "GlRenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine::detail {

bool GlRenderTarget::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (m_fbo && width == m_width && height == m_height) return true;
  if (!m_fbo) {
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
  }
  m_width = width;
  m_height = height;
  glBindRenderbuffer(GL_RENDERBUFFER, m_color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the window's framebuffer bound, so Bind() is needed before drawing here.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void GlRenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glViewport(0, 0, m_width, m_height);
}

void GlRenderTarget::BlitToWindow(int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Copies colour only, scaling with nearest sampling when the window's size differs from the
  // target's.
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  if (!m_fbo) return false;
  rgba.resize(static_cast<std::size_t>(m_width) * m_height * 4);
  // Clears errors left by earlier calls, so that the final check does not blame them on this read.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
  // Rows are packed without padding, matching the buffer's width * height * 4 bytes; GL returns
  // the bottom row first.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

void GlRenderTarget::Release() {
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_color) glDeleteRenderbuffers(1, &m_color);
  if (m_depth) glDeleteRenderbuffers(1, &m_depth);
  // Zeroed names let Resize() create the objects afresh and make a second Release() do nothing.
  m_fbo = m_color = m_depth = 0;
  m_width = m_height = 0;
}

}  // namespace engine::detail
