/*
 * Draws the recorded debug lines as coloured GL line segments. Init builds the shader and the
 * vertex layout once; each Draw then rebuilds the vertex list, uploads it and issues one call.
 * Init must have succeeded before Draw, and both need a current GL context.
 */
#include "DebugLinePass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "GlUtil.h"
#include "MeshPass.h"

#include "engine/physics/DebugDraw.h"

namespace engine::detail {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

DebugLinePass::DebugLinePass() { m_vertices.reserve(1024); }
DebugLinePass::~DebugLinePass() = default;

bool DebugLinePass::Init(std::string& error) {
  if (!m_program.Build(kVertexShader, kFragmentShader, "debug lines", error)) return false;
  m_uViewProjection = m_program.Uniform("uViewProjection");
  m_buffer.Create();
  // GL records this layout in the vertex array bound at the time, so it has to come before the
  // unbinding below.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  // Normalized bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, rgba)));
  glBindVertexArray(0);
  return true;
}

void DebugLinePass::Release() {
  m_program.Release();
  m_buffer.Release();
}

void DebugLinePass::Draw(const ViewState& view) {
  // Cleared here rather than after drawing, so lineCount can still report the last Draw.
  m_vertices.clear();
  for (const DebugLine& l : DebugDraw::Lines()) {
    std::uint32_t c = PackColor(l.color);
    m_vertices.push_back({l.from.x, l.from.y, l.from.z, c});
    m_vertices.push_back({l.to.x, l.to.y, l.to.z, c});
  }
  if (m_vertices.empty()) return;
  m_buffer.Upload(m_vertices.data(), m_vertices.size() * sizeof(Vertex));
  m_program.Use();
  glUniformMatrix4fv(m_uViewProjection, 1, GL_FALSE, &view.viewProjection.m[0][0]);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha takes a source factor of one so that an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, not 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_vertices.size()));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::detail
