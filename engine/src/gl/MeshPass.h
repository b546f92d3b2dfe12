#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GlProgram.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "render/OcclusionBuffer.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace engine::detail {

/// The view a pass draws for: matrices, frustum planes and the camera's layers.
struct ViewState {
  Matrix4x4 view;
  Matrix4x4 viewProjection;
  float planes[6][4];  // inward-facing frustum planes (a, b, c, d): a*x + b*y + c*z + d >= 0 inside
  Vector3 cameraPosition;
  Quaternion cameraRotation;
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  /// Past this distance the fog is whole and the camera clears to the fog's colour: anything
  /// wholly farther looks like the empty sky, so it is not drawn. Infinite otherwise.
  float hiddenBeyond = std::numeric_limits<float>::infinity();
  /// Pixels a metre spans on screen: at one metre's distance (perspective) or anywhere
  /// (orthographic). Picks the detail of small round shapes.
  float pixelsPerMetre = 1000.0f;
  bool perspective = true;
  float aspect = 1.0f;  // width over height

  static ViewState For(const Camera& camera);
  /// False when the sphere lies wholly outside.
  bool SphereVisible(Vector3 center, float radius) const;
};

/// The mesh pass's shaders, for a baseline that draws the same pixels without the engine.
/// `surface`: 0 plain, 1 windows, 2 soft shadow; each stage is made for one.
const char* MeshVertexShaderSource(int surface = 0);
const char* MeshFragmentShaderSource(int surface = 0);
/// Their fog as a line in the distance from the camera: the share of fog is
/// clamp(distance * scale + offset, 0, 1), both 0 without fog.
void MeshFogLine(float& scale, float& offset);

/// Mesh renderers and particles, lit by one directional light with ambient and fog. Instances
/// are grouped per mesh and drawn with one instanced call per mesh (and one more for meshes with
/// translucent colours), after frustum culling and leaving out what the largest solid boxes in view
/// hide (OcclusionBuffer).
class MeshPass {
 public:
  /// Plain, windows, soft shadow: one shader program each.
  static constexpr int kSurfaces = 3;
  struct Instance {
    float model[12];  // the rows of an affine model matrix, without its last (0, 0, 0, 1)
    float color[4];
    float surface[4];  // pattern, variant, unused, unused
  };
  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
    int culled = 0;
    int occluded = 0;  // in view but wholly behind solid boxes
  };

  MeshPass();
  ~MeshPass();
  bool Init(std::string& error);
  void Release();

  void Collect(const ViewState& view);
  void Draw(const ViewState& view);
  /// Hand the occluders' draw to the driver before the rest is drawn. A software rasteriser
  /// starts on a frame only at a flush, so its threads fill the walls while this thread sets up
  /// what is behind them. Off on a graphics card: a tiled one would store and reload its tiles.
  void SetFlushAfterOccluders(bool on) { m_flushAfterOccluders = on; }
  const Stats& stats() const { return m_stats; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::weak_ptr<const Mesh> source;
  };
  struct Batch {
    std::uint64_t meshUid = 0;
    const Mesh* mesh = nullptr;
    bool translucent = false;
    int surface = 0;
    bool occluders = false;  // holds one of this frame's occluders
    std::size_t start = 0;  // byte offset in this frame's instance buffer
    std::vector<Instance> instances;
    std::vector<float> depths;  // per instance: the far side of its bounding sphere from the camera
  };
  Batch& BatchFor(const Mesh& mesh, bool translucent, int surface);
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void Add(const Mesh& mesh, const Matrix4x4& model, Color c, float depth, float pattern = 0.0f,
           float variant = 0.0f, float extentX = 0.0f, float extentZ = 0.0f);
  void DropExpiredMeshes();
  // Marks the largest solid boxes in view as occluders and, if `draw`, draws them into m_occlusion.
  void PickOccluders(const ViewState& view, bool draw);

  // A renderer that passed the frustum and distance tests, waiting for the occlusion test.
  struct Candidate {
    const MeshRenderer* renderer;
    const Mesh* drawn;
    Matrix4x4 model;
    float depth;  // the far side of its bounding sphere from the camera
    bool occluder;
  };

  struct Program {
    GlProgram program;
    int viewProjection = -1, camera = -1, lightDir = -1, lightColor = -1, ambient = -1;
    int fogColor = -1, fog = -1;
  };
  Program m_programs[kSurfaces];
  unsigned m_instanceVbo = 0;
  std::size_t m_instanceBytes = 0;
  std::unordered_map<std::uint64_t, GpuMesh> m_meshes;
  std::vector<Batch> m_batches;
  // Scratch of Draw, kept for its capacity: (depth, index) pairs and sorted instances.
  std::vector<std::pair<float, std::uint32_t>> m_order;
  std::vector<std::pair<float, std::uint32_t>> m_drawOrder;
  std::vector<Instance> m_staging;
  // Scratch of Collect: this frame's candidates and the solid boxes among them.
  std::vector<Candidate> m_candidates;
  std::vector<std::pair<float, std::uint32_t>> m_boxes;  // (solid angle, candidate)
  OcclusionBuffer m_occlusion;
  std::size_t m_lastBatch = 0;
  std::shared_ptr<const Mesh> m_box;
  std::shared_ptr<const Mesh> m_quad;
  Stats m_stats;
  std::uint64_t m_frame = 0;
  bool m_flushAfterOccluders = false;
};

}  // namespace engine::detail
