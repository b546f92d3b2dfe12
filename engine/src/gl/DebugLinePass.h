#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlStreamBuffer.h"
#include "GlProgram.h"

namespace engine::detail {

struct ViewState;

/// The debug lines recorded this frame (DebugDraw), drawn over the scene with depth testing.
/// Draws nothing when the engine is built without them.
class DebugLinePass {
 public:
  DebugLinePass();
  ~DebugLinePass();
  bool Init(std::string& error);
  void Release();
  void Draw(const ViewState& view);
  int lineCount() const { return static_cast<int>(m_vertices.size() / 2); }

 private:
  struct Vertex {
    float x, y, z;
    std::uint32_t rgba;
  };
  GlProgram m_program;
  int m_uViewProjection = -1;
  GlStreamBuffer m_buffer;
  std::vector<Vertex> m_vertices;
};

}  // namespace engine::detail
