/*
 * Builds one list of screen-space quads from the UI draw lists and submits it in as few draws as
 * their order allows. Begin resets the frame, Add remembers a list and turns its items into quads,
 * and Draw uploads and submits them. Text claims its place in the atlas while it is being added;
 * if the atlas filled up, Draw grows it and replays the remembered lists before submitting
 * anything. Lists given to Add must therefore stay alive and unchanged until Draw returns, and
 * only quads that came through Add survive a replay.
 */
#include "UiPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "GlTextureCache.h"
#include "GlUtil.h"
#include "render/FontFace.h"

namespace engine::detail {

namespace {

// Maps window pixels to clip space: on an 800 pixel wide screen x = 0 becomes -1, 400 becomes 0
// and 800 becomes 1.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaOnly set, the red channel is taken as coverage of a white texel, so the vertex colour
// alone gives text its colour.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uAlphaOnly != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)";

// Flat quads read no texture: on a software rasteriser the lookup is most of a pixel's cost, and
// a dimmed screen is a quad over every pixel.
const char* kFlatFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

}  // namespace

UiPass::UiPass(FontFace& face) : m_atlas(face) {
  m_vertices.reserve(4096);
  m_batches.reserve(64);
  m_lists.reserve(8);
}

UiPass::~UiPass() = default;

bool UiPass::Init(std::string& error) {
  if (!m_program.Build(kVertexShader, kFragmentShader, "ui", error)) return false;
  if (!m_flatProgram.Build(kVertexShader, kFlatFragmentShader, "ui flat", error)) return false;
  m_uFlatScreen = m_flatProgram.Uniform("uScreen");
  m_uScreen = m_program.Uniform("uScreen");
  m_uTexture = m_program.Uniform("uTexture");
  m_uAlphaOnly = m_program.Uniform("uAlphaOnly");
  m_buffer.Create();
  glGenBuffers(1, &m_ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, rgba)));
  // The vertex array remembers its index buffer, so this bind must happen before the array is
  // unbound below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  glBindVertexArray(0);
  return true;
}

void UiPass::Release() {
  m_program.Release();
  m_flatProgram.Release();
  m_atlas.Release();
  m_buffer.Release();
  if (m_ibo) glDeleteBuffers(1, &m_ibo);
  m_ibo = 0;
  // Forgetting the capacity makes the next Draw fill the index buffer afresh after another Init.
  m_iboQuads = 0;
}

void UiPass::Begin(int width, int height) {
  // The vertex shader divides by the screen size, so a minimised window must not yield zero.
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
  m_vertices.clear();
  m_batches.clear();
  m_lists.clear();
  // This may restart the atlas and forget its placements, so it has to run before any text of the
  // frame takes texture coordinates from it.
  m_atlas.BeginFrame();
}

void UiPass::Add(const UiDrawList& list) {
  m_lists.push_back(&list);
  AddItems(list);
}

// Kept apart from Add so that the replay in Draw can walk m_lists without appending to it.
void UiPass::AddItems(const UiDrawList& list) {
  for (const UiDrawItem& it : list.items) {
    if (it.kind == UiDrawItem::Kind::Quad)
      AddQuad(it.rect, it.color, it.texture, it.uv, it.clip);
    else
      AddText(list.TextOf(it), it.rect, it.fontSize, it.color, it.alignment, it.clip);
  }
}

void UiPass::Emit(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  std::uint32_t rgba, const Texture* texture, const Rect& clip, bool flat) {
  // A clip width of zero or less means the quad is not clipped at all.
  if (clip.width > 0.0f) {
    // Cut the quad to the clip rectangle, moving the texture coordinates with the edges.
    float cx0 = std::max(x0, clip.xMin()), cx1 = std::min(x1, clip.xMax());
    float cy0 = std::max(y0, clip.yMin()), cy1 = std::min(y1, clip.yMax());
    // Past this check both w and h are positive, so the divisions below cannot be by zero.
    if (cx0 >= cx1 || cy0 >= cy1) return;
    float w = x1 - x0, h = y1 - y0;
    // A quad from x 0 to 100 with u 0 to 1, clipped to start at 25, gets u 0.25 to 1, so the
    // visible part keeps its texels in place.
    float nu0 = u0 + (u1 - u0) * (cx0 - x0) / w, nu1 = u0 + (u1 - u0) * (cx1 - x0) / w;
    float nv0 = v0 + (v1 - v0) * (cy0 - y0) / h, nv1 = v0 + (v1 - v0) * (cy1 - y0) / h;
    x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1, u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
  }
  if (x0 >= x1 || y0 >= y1) return;
  // Text and flat quads both carry a null texture, so flat has to be compared as well. Only the
  // last batch can be extended, because reusing an earlier one would change what lies on top.
  if (m_batches.empty() || m_batches.back().texture != texture || m_batches.back().flat != flat)
    m_batches.push_back({texture, static_cast<std::uint32_t>(m_vertices.size() / 4), 0, flat});
  ++m_batches.back().quadCount;
  m_vertices.push_back({x0, y0, u0, v0, rgba});
  m_vertices.push_back({x1, y0, u1, v0, rgba});
  m_vertices.push_back({x1, y1, u1, v1, rgba});
  m_vertices.push_back({x0, y1, u0, v1, rgba});
}

void UiPass::AddQuad(const Rect& r, Color c, const Texture* texture, const Rect& uv, const Rect& clip) {
  if (c.a <= 0.0f) return;
  if (texture)
    Emit(r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax(), PackColor(c),
         texture, clip);
  else
    Emit(r.xMin(), r.yMin(), r.xMax(), r.yMax(), m_atlas.whiteU(), m_atlas.whiteV(), m_atlas.whiteU(),
         m_atlas.whiteV(), PackColor(c), nullptr, clip, true);
}

void UiPass::AddText(std::string_view text, const Rect& r, float fontSize, Color c, TextAnchor alignment,
                     const Rect& clip) {
  FontFace& face = m_atlas.face();
  // A face that is not loaded draws no text, but the quads around it still appear.
  if (text.empty() || fontSize <= 0.0f || c.a <= 0.0f || !face.loaded()) return;
  // Bitmaps come at whole pixel heights and are stretched by the small rest.
  int rasterSize = std::clamp(static_cast<int>(std::lround(fontSize)), 1, UiAtlas::kMaxPixelHeight);
  // Layout uses the exact font size while boxScale stretches the bitmaps to it: size 18.4
  // rasterises at 18 and is scaled by about 1.02, and size 300 rasterises at 256 and is scaled by
  // about 1.17.
  float scale = face.Scale(fontSize);
  float boxScale = fontSize / static_cast<float>(rasterSize);
  float ascent = face.ascent() * scale;
  float lineHeight = (face.ascent() - face.descent() + face.lineGap()) * scale;
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The gap counts only between lines: three lines take two line heights plus one
  // ascent-to-descent extent.
  float block = lineHeight * static_cast<float>(lines - 1) + (face.ascent() - face.descent()) * scale;

  // Relies on the anchors being numbered row by row from the top left: 5 gives column 2 and row 1,
  // the right edge at middle height.
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? r.yMax() : (row == 1 ? r.center().y + block * 0.5f : r.yMin() + block);
  std::uint32_t rgba = PackColor(c);

  std::size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(start, end - start);
    // Advancing before the empty check keeps blank lines in step. After the last line start may
    // lie past the end, but the line count stops the loop first.
    start = end + 1;
    if (s.empty()) continue;
    // Whole-pixel baselines keep the glyph rows from being smeared by linear filtering.
    float baseline = std::floor(top - ascent - lineHeight * static_cast<float>(line) + 0.5f);
    if (const UiAtlas::Placed* run = m_atlas.Run(s, rasterSize)) {
      float width = run->advance * boxScale;
      float pen = std::floor(
          (column == 0 ? r.xMin() : (column == 1 ? r.center().x - width * 0.5f : r.xMax() - width)) + 0.5f);
      // A run of spaces has an advance but no pixels, so there is nothing to emit.
      if (!run->blank)
        Emit(pen + run->x0 * boxScale, baseline + run->y0 * boxScale, pen + run->x1 * boxScale,
             baseline + run->y1 * boxScale, run->u0, run->v0, run->u1, run->v1, rgba, nullptr, clip);
      continue;
    }
    // A line too wide for one run: a quad per glyph.
    float width = 0.0f;
    // The width must be known before the first glyph is placed, because centre and right alignment
    // start from it. DecodeUtf8 moves i forward.
    for (std::size_t i = 0; i < s.size();) width += face.GetGlyph(DecodeUtf8(s, i)).advance;
    width *= scale;
    float pen = column == 0 ? r.xMin() : (column == 1 ? r.center().x - width * 0.5f : r.xMax() - width);
    for (std::size_t i = 0; i < s.size();) {
      const FontFace::Glyph& g = face.GetGlyph(DecodeUtf8(s, i));
      const UiAtlas::Placed* e = m_atlas.Glyph(g.index, rasterSize);
      // A glyph that found no room is skipped but still moves the pen, so the ones after it keep
      // their positions.
      if (e && !e->blank) {
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        float x = std::floor(pen + 0.5f);
        Emit(x + e->x0 * boxScale, baseline + e->y0 * boxScale, x + e->x1 * boxScale,
             baseline + e->y1 * boxScale, e->u0, e->v0, e->u1, e->v1, rgba, nullptr, clip);
      }
      pen += g.advance * scale;
    }
  }
}

void UiPass::Draw(GlTextureCache& textures) {
  // Text that did not fit is placed again in a taller atlas this frame, not missing for one.
  while (m_atlas.Grow()) {
    // Growing drops the placements and changes the height that v was divided by, so all quads are
    // rebuilt. The loop ends because Grow refuses at full height: from 256 rows it can double
    // three times at most.
    m_vertices.clear();
    m_batches.clear();
    for (const UiDrawList* list : m_lists) AddItems(*list);
  }
  // Runs before the empty check, so pixels staged for text that was clipped away entirely are
  // still handed over.
  unsigned atlasTexture = m_atlas.Upload();
  if (m_vertices.empty()) return;
  std::size_t quads = m_vertices.size() / 4;
  // The index upload below goes to the buffer held by the bound vertex array, so the array must be
  // bound first.
  m_buffer.BindArray();
  if (quads > m_iboQuads) {
    // The index pattern never depends on the frame, so it is rewritten only when it is too short.
    // With room for 1024 quads, 1500 quads ask for 2048 and 5000 ask for 5000.
    std::size_t want = std::max<std::size_t>(quads, std::max<std::size_t>(m_iboQuads * 2, 1024));
    m_indices.resize(want * 6);
    for (std::size_t q = 0; q < want; ++q) {
      // Quad 2 starts at vertex 8 and gets indices 8, 9, 10 and 8, 10, 11.
      auto b = static_cast<std::uint32_t>(q * 4);
      std::uint32_t* o = &m_indices[q * 6];
      o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint32_t)),
                 m_indices.data(), GL_STATIC_DRAW);
    m_iboQuads = want;
  }
  m_buffer.Upload(m_vertices.data(), m_vertices.size() * sizeof(Vertex));

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so both need the screen size. The textured program is set last
  // and stays in use, which is what flatBound = false stands for.
  m_flatProgram.Use();
  glUniform2f(m_uFlatScreen, static_cast<float>(m_width), static_cast<float>(m_height));
  m_program.Use();
  glUniform2f(m_uScreen, static_cast<float>(m_width), static_cast<float>(m_height));
  glUniform1i(m_uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  bool flatBound = false;
  for (const Batch& b : m_batches) {
    if (b.flat != flatBound) {
      (b.flat ? m_flatProgram : m_program).Use();
      flatBound = b.flat;
    }
    if (!b.flat) {
      glBindTexture(GL_TEXTURE_2D, b.texture ? textures.Get(*b.texture) : atlasTexture);
      glUniform1i(m_uAlphaOnly, b.texture ? 0 : 1);
    }
    // The offset is in bytes: a batch that starts at quad 3 begins 3 * 6 * 4 = 72 bytes into the
    // index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                   BufferOffset(static_cast<std::uintptr_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::detail
