#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlStreamBuffer.h"
#include "GlProgram.h"

namespace engine {
class SpriteRenderer;
class Texture;
}  // namespace engine

namespace engine::detail {

class GlTextureCache;
struct ViewState;

/// Sprite renderers as textured quads in the world, blended over the opaque scene: lower
/// sorting order first, then farther first.
class SpritePass {
 public:
  SpritePass();
  ~SpritePass();
  bool Init(std::string& error);
  void Release();
  void Collect(const ViewState& view);
  void Draw(const ViewState& view, GlTextureCache& textures);
  int drawnCount() const { return static_cast<int>(m_order.size()); }

 private:
  struct Vertex {
    float x, y, z, u, v;
    std::uint32_t rgba;
  };
  struct Entry {
    const SpriteRenderer* renderer;
    int sortingOrder;
    float depth;
    int index;  // registry order, for a stable result
  };
  GlProgram m_program;
  int m_uViewProjection = -1, m_uTexture = -1;
  GlStreamBuffer m_buffer;
  std::vector<Entry> m_order;
  std::vector<Vertex> m_vertices;
  std::vector<const Texture*> m_textures;  // one per sprite, in draw order
};

}  // namespace engine::detail
