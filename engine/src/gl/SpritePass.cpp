/*
 * Turns the registered sprite renderers into world-space triangles for one view and draws them
 * blended over what the target already holds. Collect filters and sorts the renderers, then writes
 * six vertices and one texture pointer per sprite in the same order, so sprite i owns vertices 6i
 * to 6i+5. Draw relies on that pairing to merge neighbours that share a texture. Init must have
 * succeeded before Draw, and the texture pointers kept by Collect must stay valid until Draw has
 * run.
 */
#include "SpritePass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "GlTextureCache.h"
#include "GlUtil.h"
#include "MeshPass.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::detail {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The alpha cut-off is about half of one 8-bit step, so what it drops would hardly change the
// target.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

}  // namespace

SpritePass::SpritePass() {
  m_order.reserve(64);
  m_vertices.reserve(256);
  m_textures.reserve(64);
}

SpritePass::~SpritePass() = default;

bool SpritePass::Init(std::string& error) {
  if (!m_program.Build(kVertexShader, kFragmentShader, "sprite", error)) return false;
  m_uViewProjection = m_program.Uniform("uViewProjection");
  m_uTexture = m_program.Uniform("uTexture");
  m_buffer.Create();
  // The attribute layout is recorded in the bound vertex array, so this has to follow Create.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, rgba)));
  glBindVertexArray(0);
  return true;
}

void SpritePass::Release() {
  m_program.Release();
  m_buffer.Release();
}

void SpritePass::Collect(const ViewState& view) {
  m_order.clear();
  m_vertices.clear();
  m_textures.clear();
  for (SpriteRenderer* r : SpriteRenderer::all()) {
    const Sprite* s = r->sprite.get();
    // The vertex loop dereferences sprite and texture without a check, so whatever lacks them must
    // be dropped here.
    if (!s || !s->texture || s->pixelsPerUnit <= 0.0f) continue;
    // A renderer on layer 5 passes only when bit 5 of the mask is set.
    if (((view.cullingMask >> r->gameObject().layer()) & 1u) == 0) continue;
    Vector3 p = r->transform().position();
    float depth = view.view.MultiplyPoint3x4(p).z;
    m_order.push_back({r, r->sortingOrder, depth, static_cast<int>(m_order.size())});
  }
  // std::sort may reorder equal elements, so index makes the order total and ties do not flicker
  // between frames. Order 0 at depths 10 and 5 and order 1 at depth 20 draw as 10, 5, 20.
  std::sort(m_order.begin(), m_order.end(), [](const Entry& a, const Entry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  for (const Entry& e : m_order) {
    const SpriteRenderer& r = *e.renderer;
    const Sprite& s = *r.sprite;
    const Texture& tex = *s.texture;
    Vector2 size = s.size();
    // The pivot is a fraction of the size and lands on the local origin: pivot 0.5 with width 2
    // spans -1 to 1.
    float x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
    auto tw = static_cast<float>(tex.width());
    auto th = static_cast<float>(tex.height());
    float u0 = s.rect.xMin() / tw, u1 = s.rect.xMax() / tw;
    float v0 = s.rect.yMin() / th, v1 = s.rect.yMax() / th;
    // Flipping mirrors the image inside its box; the corners stay put even when the pivot is off
    // centre.
    if (r.flipX) std::swap(u0, u1);
    if (r.flipY) std::swap(v0, v1);
    Matrix4x4 model = r.transform().localToWorldMatrix();
    std::uint32_t rgba = PackColor(r.color);
    auto vertex = [&](float x, float y, float u, float v) {
      Vector3 w = model.MultiplyPoint3x4({x, y, 0.0f});
      m_vertices.push_back({w.x, w.y, w.z, u, v, rgba});
    };
    // Two triangles; culling is off for sprites, so the winding does not matter.
    vertex(x0, y0, u0, v0);
    vertex(x1, y0, u1, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y0, u0, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y1, u0, v1);
    m_textures.push_back(&tex);
  }
}

void SpritePass::Draw(const ViewState& view, GlTextureCache& textures) {
  if (m_vertices.empty()) return;
  m_buffer.Upload(m_vertices.data(), m_vertices.size() * sizeof(Vertex));
  m_program.Use();
  glUniformMatrix4fv(m_uViewProjection, 1, GL_FALSE, &view.viewProjection.m[0][0]);
  glUniform1i(m_uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Opaque geometry still hides sprites through the depth test, but sprites write no depth, so
  // only the sorted order decides how they overlap.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Consecutive sprites of one texture share a draw.
  std::size_t first = 0;
  // Only neighbours merge, since the blend order must hold: textures A A B A give three draws,
  // starting at vertices 0, 12 and 18.
  while (first < m_textures.size()) {
    std::size_t last = first + 1;
    while (last < m_textures.size() && m_textures[last] == m_textures[first]) ++last;
    glBindTexture(GL_TEXTURE_2D, textures.Get(*m_textures[first]));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((last - first) * 6));
    first = last;
  }
  // Depth writes must come back on, or a later depth clear would have no effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::detail
