#pragma once

#include <string>

namespace engine::detail {

/// A linked vertex + fragment shader pair. GL calls need the renderer's context current.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// False with the compiler's log in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, const char* name, std::string& error);
  void Release();
  void Use() const;
  /// -1 when the uniform is absent (or optimised away).
  int Uniform(const char* name) const;
  unsigned id() const { return m_id; }

 private:
  unsigned m_id = 0;
};

}  // namespace engine::detail
