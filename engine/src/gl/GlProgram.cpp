/*
 * Turns a pair of GLSL sources into one linked program, handing the driver's log back as text when
 * a stage fails. Build first drops any earlier program, then compiles both stages and links them;
 * Use and Uniform work on the stored id, which is 0 until a program exists.
 */
#include "GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine::detail {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so an empty log still gives a terminated empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool GlProgram::Build(const char* vs, const char* fs, const char* name, std::string& error) {
  Release();
  std::string log;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  if (!v) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  m_id = glCreateProgram();
  glAttachShader(m_id, v);
  glAttachShader(m_id, f);
  glLinkProgram(m_id);
  // GL keeps an attached shader alive until its program goes, so both can be deleted here whether
  // or not the link succeeded.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetProgramInfoLog(m_id, static_cast<GLsizei>(text.size()), nullptr, text.data());
    error = std::string(name) + " link: " + text.data();
    // Puts the id back to 0, so after Build id() is nonzero only when the link succeeded.
    Release();
    return false;
  }
  return true;
}

void GlProgram::Release() {
  if (m_id) glDeleteProgram(m_id);
  m_id = 0;
}

void GlProgram::Use() const { glUseProgram(m_id); }

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(m_id, name); }

}  // namespace engine::detail
