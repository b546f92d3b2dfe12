#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace engine::detail {

/// A vertex array with one vertex buffer refilled every frame (sprites, debug lines, UI).
class GlStreamBuffer {
 public:
  /// Creates the vertex array and its buffer and leaves both bound for the attribute setup.
  void Create() {
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  }

  void Release() {
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    m_vao = m_vbo = 0;
    m_bytes = 0;
  }

  void BindArray() const { glBindVertexArray(m_vao); }

  /// Binds the array and replaces the buffer's contents. Storage grows by doubling and is
  /// orphaned each time, so the driver need not wait for the previous frame's draws.
  void Upload(const void* data, std::size_t bytes) {
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (bytes > m_bytes) m_bytes = std::max(bytes, m_bytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

 private:
  unsigned m_vao = 0;
  unsigned m_vbo = 0;
  std::size_t m_bytes = 0;
};

}  // namespace engine::detail
