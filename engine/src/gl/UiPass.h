#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlStreamBuffer.h"
#include "GlProgram.h"
#include "UiAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace engine::detail {

class GlTextureCache;

/// Draws UI draw lists over the frame: flat and textured quads, and text as one quad per line
/// from the UI atlas, in window pixels with the origin at the bottom-left. Building the vertices (Begin/Add)
/// needs no GL; Draw uploads and submits them.
class UiPass {
 public:
  struct Vertex {
    float x, y, u, v;
    std::uint32_t rgba;
  };

  explicit UiPass(FontFace& face);
  ~UiPass();

  bool Init(std::string& error);
  void Release();

  void Begin(int width, int height);
  void Add(const UiDrawList& list);
  void AddQuad(const Rect& r, Color c, const Texture* texture, const Rect& uv, const Rect& clip);
  void AddText(std::string_view text, const Rect& r, float fontSize, Color c, TextAnchor alignment,
               const Rect& clip);
  void Draw(GlTextureCache& textures);

  std::size_t quadCount() const { return m_vertices.size() / 4; }
  std::size_t batchCount() const { return m_batches.size(); }
  UiAtlas& atlas() { return m_atlas; }

 private:
  struct Batch {
    const Texture* texture;  // null: the glyph atlas
    std::uint32_t firstQuad;
    std::uint32_t quadCount;
    bool flat;  // one colour, no texture read
  };
  void Emit(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            std::uint32_t rgba, const Texture* texture, const Rect& clip, bool flat = false);
  void AddItems(const UiDrawList& list);

  UiAtlas m_atlas;
  GlProgram m_program, m_flatProgram;
  int m_uScreen = -1, m_uTexture = -1, m_uAlphaOnly = -1, m_uFlatScreen = -1;
  GlStreamBuffer m_buffer;
  unsigned m_ibo = 0;
  std::size_t m_iboQuads = 0;
  std::vector<Vertex> m_vertices;
  std::vector<Batch> m_batches;
  std::vector<const UiDrawList*> m_lists;  // this frame's, placed again if the atlas grows
  std::vector<std::uint32_t> m_indices;
  int m_width = 1, m_height = 1;
};

}  // namespace engine::detail
