/*
 * Turns scene renderers and particles into instanced GL draws in two steps, run in this order for
 * a view. Collect culls by layer, distance, frustum and occlusion, picks a detail level, uploads
 * meshes not yet on the GPU and files each survivor under a batch keyed by mesh, translucency and
 * surface. Draw then copies the batches into one streamed instance buffer and issues an instanced
 * call per batch, opaque ones before translucent ones. Batches and scratch vectors outlive the
 * frame to keep their capacity, while their instances are valid only until the next Collect. Init
 * must have succeeded first, and Collect needs a current GL context just as Draw does, because it
 * may upload.
 */
#include "MeshPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "GlUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "render/FlatWeld.h"

namespace engine::detail {

namespace {

// Both stages are compiled once per surface (0 plain, 1 windows, 2 soft shadow) from one body:
// a software rasteriser runs both sides of a branch, shades every vertex on the application's
// thread and sets up every output of every triangle, so each surface computes and passes on only
// what its own pixels read. Corners are shared between faces (FlatWeld.h): whatever depends on
// the normal or the colour is flat, taken from the triangle's last vertex.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;  // the model matrix's rows; its last is always 0, 0, 0, 1
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iSurface;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec4 vColor;
#if SURFACE == 1
out vec3 vWorld;
flat out vec4 vGlass;  // unlit glass (rgb), the building's seed for which windows are lit (a)
flat out vec4 vAlong;  // the level axis the bays run along (xyz); 1 on a side face, else 0 (w)
#else
out vec3 vEye;         // from the camera to the point: its length is the fog's distance
#endif
#if SURFACE == 2
out vec2 vRim;         // the position over the mesh's horizontal half-extent: 1 at the rim
flat out float vSoft;
#endif
void main() {
  vec4 local = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local), 1.0);
  vec4 base = iColor * aColor;
#if SURFACE == 2
  vColor = base;
  vRim = aPosition.xz / max(iSurface.zw, vec2(1e-6));
  vSoft = clamp(iSurface.y, 0.05, 1.0);
#else
  // Normals of a scaled object: M * (n / s^2) keeps them perpendicular without an inverse.
  vec3 s2 = max(iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz, vec3(1e-12));
  vec3 m = aNormal / s2;
  vec3 n = normalize(vec3(dot(iRow0.xyz, m), dot(iRow1.xyz, m), dot(iRow2.xyz, m)));
  vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  vColor = vec4(base.rgb * light, base.a);
#endif
#if SURFACE == 1
  vWorld = world.xyz;
  vGlass = vec4(vec3(0.2, 0.26, 0.34) * light + vec3(0.05, 0.07, 0.1), iSurface.y * 1.731);
  vAlong = abs(n.y) < 0.5 ? vec4(normalize(cross(vec3(0.0, 1.0, 0.0), n)), 1.0) : vec4(1.0, 0.0, 0.0, 0.0);
#else
  vEye = world.xyz - uCamera;
#endif
  gl_Position = uViewProjection * world;
}
)";

// A window pane covers 0.2 to 0.8 of a bay and 0.3 to 0.82 of a storey, so about 1.56 m by 1.66 m.
// A point 2 m up has uv.y = 0.625 and cell.y = 0, which the last step() rejects as ground floor.
// The soft shadow fades with fog through its alpha instead of mixing in the fog's colour, since it
// is blended over ground that has already been fogged.
const char* kFragmentBody = R"(
flat in vec4 vColor;
#if SURFACE == 1
in vec3 vWorld;
flat in vec4 vGlass;
flat in vec4 vAlong;
#else
in vec3 vEye;
#endif
#if SURFACE == 2
in vec2 vRim;
flat in float vSoft;
#endif
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;  // the fog's share: clamp(distance * x + y, 0, 1); (0, 0) without fog
out vec4 fragColor;
void main() {
  vec3 c = vColor.rgb;
#if SURFACE == 1
  // Windows on side faces: storeys of 3.2 m, bays of 2.6 m along the face; a few lit, the rest
  // sky-tinted glass; none on the ground floor.
  vec2 uv = vec2(dot(vWorld, vAlong.xyz) / 2.6, vWorld.y / 3.2);
  vec2 cell = floor(uv);
  vec2 f = fract(uv);
  float pane = step(0.2, f.x) * step(f.x, 0.8) * step(0.3, f.y) * step(f.y, 0.82) * step(1.0, cell.y) * vAlong.w;
  // Which windows are lit: a hash of the cell and the building made of fract and a few
  // multiplies, a fraction of the cost of sin on a software rasteriser.
  vec3 p3 = fract(vec3(cell.x, cell.y, vGlass.a) * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yzx + 33.33);
  float h = fract((p3.x + p3.y) * p3.z);
  vec3 glass = mix(vGlass.rgb, vec3(1.0, 0.86, 0.55), step(0.86, h));
  c = mix(c, glass, pane);
  vec3 eye = vWorld - uCamera;
#else
  vec3 eye = vEye;
#endif
  float fog = clamp(length(eye) * uFog.x + uFog.y, 0.0, 1.0);
#if SURFACE == 2
  // Soft shadow: an ellipse filling the mesh's horizontal extent, fading towards its rim.
  float r = length(vRim);
  fragColor = vec4(c, vColor.a * (1.0 - smoothstep(1.0 - vSoft, 1.0, r)) * (1.0 - fog));
#else
  fragColor = vec4(mix(c, uFogColor, fog), vColor.a);
#endif
}
)";

// GLSL wants #version ahead of any other statement, so the SURFACE define goes between it and the
// shared body rather than in front of both.
std::string Source(const char* body, int surface) {
  return "#version 330 core\n#define SURFACE " + std::to_string(surface) + "\n" + body;
}

// The strings are built on the first call and live until the program ends, so the returned pointer
// stays valid. A surface outside the range is clamped: -1 gives the plain shader, 7 the soft
// shadow.
const char* VertexShader(int surface) {
  static const std::string sources[MeshPass::kSurfaces] = {Source(kVertexBody, 0), Source(kVertexBody, 1),
                                                           Source(kVertexBody, 2)};
  return sources[std::clamp(surface, 0, MeshPass::kSurfaces - 1)].c_str();
}

const char* FragmentShader(int surface) {
  static const std::string sources[MeshPass::kSurfaces] = {Source(kFragmentBody, 0), Source(kFragmentBody, 1),
                                                           Source(kFragmentBody, 2)};
  return sources[std::clamp(surface, 0, MeshPass::kSurfaces - 1)].c_str();
}

}  // namespace

const char* MeshVertexShaderSource(int surface) { return VertexShader(surface); }
const char* MeshFragmentShaderSource(int surface) { return FragmentShader(surface); }

// With fog from 50 m to 250 m the scale is 0.005 and the offset -0.25, so a point at 150 m gets
// 150 * 0.005 - 0.25 = 0.5. Both outputs are zeroed first, which makes the early return mean no
// fog at any distance.
void MeshFogLine(float& scale, float& offset) {
  scale = offset = 0.0f;
  if (!RenderSettings::fog) return;
  // Linear from nothing at the start to whole at the end; a range of nothing is a wall of fog.
  scale = 1.0f / std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
  offset = -RenderSettings::fogStartDistance * scale;
}

namespace {

// GPU buffers of meshes no renderer has drawn for this many frames are checked for expiry.
constexpr std::uint64_t kExpiryInterval = 300;

// Must equal the location of aColor in kVertexBody; Upload and Draw both address the attribute by
// this number.
constexpr GLuint kColorAttribute = 8;
// Per instance, from location 2: three rows of the model matrix, the colour, the surface.
constexpr int kInstanceAttributes = 5;

// Matrices are indexed column first, so this is the squared scale along local axis c. It stays
// squared so callers can take the largest of several axes and pay for one square root.
float ColumnLengthSq(const Matrix4x4& m, int c) {
  return m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2];
}

}  // namespace

// Takes a snapshot of the camera and fog settings, so culling and drawing work from the same
// values even if the camera changes in between.
ViewState ViewState::For(const Camera& camera) {
  ViewState v;
  v.view = camera.worldToCameraMatrix();
  v.viewProjection = camera.projectionMatrix() * v.view;
  v.cameraPosition = camera.transform().position();
  v.cameraRotation = camera.transform().rotation();
  v.cullingMask = camera.cullingMask;
  v.perspective = !camera.orthographic;
  v.aspect = camera.aspect();
  const float height = static_cast<float>(std::max(camera.pixelHeight(), 1));
  // A view 1080 pixels high with a 90 degree field of view gives 540 / tan(45°) = 540 pixels per
  // metre at one metre. An orthographic size of 10 gives 540 / 10 = 54 at any distance. The lower
  // limits keep a zero height, angle or size from yielding zero or a division by zero.
  v.pixelsPerMetre =
      v.perspective ? height * 0.5f / std::max(Mathf::Tan(camera.fieldOfView * 0.5f * Mathf::kDeg2Rad), 1e-4f)
                    : height * 0.5f / std::max(camera.orthographicSize, 1e-4f);
  const Color sky = camera.clearColor, fog = RenderSettings::fogColor;
  // The colours are compared exactly on purpose: with even a slightly different sky, fully fogged
  // objects would still show as silhouettes and would visibly vanish at the limit.
  if (RenderSettings::fog && camera.clearFlags == CameraClearFlags::SolidColor &&
      RenderSettings::fogEndDistance > RenderSettings::fogStartDistance && sky.r == fog.r && sky.g == fog.g &&
      sky.b == fog.b)
    v.hiddenBeyond = RenderSettings::fogEndDistance;
  const Matrix4x4& m = v.viewProjection;
  auto row = [&](int r, int c) { return m.m[c][r]; };
  // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last
  // row plus or minus one of the others. For i = 3 the axis is 1 and the sign -1, which gives w -
  // y >= 0, the top plane.
  for (int i = 0; i < 6; ++i) {
    int axis = i / 2;
    float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    float len = 0.0f;
    for (int c = 0; c < 4; ++c) v.planes[i][c] = row(3, c) + sign * row(axis, c);
    // Scaling by the normal's length turns the plane's value into a distance in world units, which
    // SphereVisible needs to compare it with a radius.
    len = Mathf::Sqrt(v.planes[i][0] * v.planes[i][0] + v.planes[i][1] * v.planes[i][1] +
                      v.planes[i][2] * v.planes[i][2]);
    if (len > 0.0f)
      for (float& p : v.planes[i]) p /= len;
  }
  return v;
}

// For a radius of 2, a centre 1.5 behind a plane still passes and one 2.5 behind it fails. The
// test errs towards visible: a sphere near a frustum corner can lie outside and yet be behind no
// single plane by its whole radius.
bool ViewState::SphereVisible(Vector3 c, float radius) const {
  for (const auto& p : planes)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

// Holding the two particle meshes here keeps their uploads from expiring while no particles are
// alive.
MeshPass::MeshPass() : m_box(Mesh::Box()), m_quad(Mesh::Quad()) { m_batches.reserve(32); }
// Vertex arrays and buffers are not deleted here; call Release while the context is still current.
MeshPass::~MeshPass() = default;

// Stops at the first program that fails to build and returns false, with the instance buffer not
// yet created. A surface may not use all of these uniforms; GL reports -1 for such a location and
// ignores writes to it, so Draw can set the same list on each program.
bool MeshPass::Init(std::string& error) {
  static const char* const kNames[kSurfaces] = {"mesh", "mesh windows", "mesh shadow"};
  for (int i = 0; i < kSurfaces; ++i) {
    Program& p = m_programs[i];
    if (!p.program.Build(VertexShader(i), FragmentShader(i), kNames[i], error)) return false;
    p.viewProjection = p.program.Uniform("uViewProjection");
    p.camera = p.program.Uniform("uCamera");
    p.lightDir = p.program.Uniform("uLightDir");
    p.lightColor = p.program.Uniform("uLightColor");
    p.ambient = p.program.Uniform("uAmbient");
    p.fogColor = p.program.Uniform("uFogColor");
    p.fog = p.program.Uniform("uFog");
  }
  glGenBuffers(1, &m_instanceVbo);
  return true;
}

// The next Collect uploads again whatever it needs, except draw-only meshes, whose arrays were
// freed after their first upload. Zeroing the buffer's name and size makes a repeated call
// harmless.
void MeshPass::Release() {
  for (Program& p : m_programs) p.program.Release();
  for (auto& [uid, g] : m_meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  m_meshes.clear();
  if (m_instanceVbo) glDeleteBuffers(1, &m_instanceVbo);
  m_instanceVbo = 0;
  m_instanceBytes = 0;
}

// Returns the existing entry if the uid is known, otherwise creates one. Draw-only arrays may be
// freed at the end because glBufferData has copied them by then.
MeshPass::GpuMesh* MeshPass::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = m_meshes.find(mesh->uid());
  if (it != m_meshes.end()) return &it->second;
  // A freed mesh still has its bounds, which tells it from one that was empty all along. The
  // upload carries on and stores an entry, so the message is not repeated on each frame.
  if (mesh->drawOnly && mesh->indices().empty() && mesh->boundsMax().x > mesh->boundsMin().x)
    Log::Error("Renderer: draw-only mesh '" + mesh->name +
               "' was freed by an earlier upload; it is not drawn");
  GpuMesh g;
  // A weak reference, so the GPU copy does not keep the mesh alive and DropExpiredMeshes can
  // notice when its last owner is gone.
  g.source = mesh;
  const FlatVertices welded = WeldFlat(mesh->vertices(), mesh->normals(), mesh->colors(), mesh->indices());
  g.indexCount = static_cast<int>(welded.indices.size());
  // Ten floats are position (3), normal (3) and colour (4): a vertex of 40 bytes with its colour
  // at byte 24.
  const bool colored = welded.stride == 10;
  const int stride = welded.stride;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.interleaved.size() * sizeof(float)),
               welded.interleaved.data(), GL_STATIC_DRAW);
  const GLsizei bytes = static_cast<GLsizei>(stride * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, BufferOffset(3 * sizeof(float)));
  // Without colours of its own the mesh reads the constant white set in Draw.
  if (colored) {
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, bytes, BufferOffset(6 * sizeof(float)));
  }
  // The vertex array records this binding, so it must be made while g.vao is bound; Draw then gets
  // the indices by binding the vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(welded.indices.size() * sizeof(std::uint32_t)), welded.indices.data(),
               GL_STATIC_DRAW);
  // Only the enabling and the step of one per instance are fixed here. The pointers depend on
  // where a batch lands in the frame's instance buffer, so Draw sets them before each call.
  for (int a = 2; a < 2 + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribDivisor(static_cast<GLuint>(a), 1);
  }
  // Unbound so that a later element buffer binding elsewhere cannot overwrite the one recorded in
  // this mesh.
  glBindVertexArray(0);
  // Only a mesh made by Mesh::Create (never const) can carry the flag.
  if (mesh->drawOnly) const_cast<Mesh&>(*mesh).ReleaseArrays();
  // Pointers to elements of an unordered_map survive later insertions, so the result holds until
  // this entry is erased.
  return &m_meshes.emplace(mesh->uid(), g).first->second;
}

// Finds the batch for this key or sets one up, and leaves its index in m_lastBatch, which Collect
// relies on. The reference is good only until the next call, since growing m_batches can move its
// elements.
MeshPass::Batch& MeshPass::BatchFor(const Mesh& mesh, bool translucent, int surface) {
  auto same = [&](const Batch& b) {
    return b.meshUid == mesh.uid() && b.translucent == translucent && b.surface == surface;
  };
  // Neighbouring renderers often share a mesh, and this spares them the scan. The size check
  // covers the empty list.
  if (m_lastBatch < m_batches.size() && same(m_batches[m_lastBatch])) return m_batches[m_lastBatch];
  for (std::size_t i = 0; i < m_batches.size(); ++i)
    if (same(m_batches[i])) {
      m_lastBatch = i;
      return m_batches[i];
    }
  // Reuse an idle batch (and its capacity) before growing the list.
  std::size_t i = 0;
  while (i < m_batches.size() && !m_batches[i].instances.empty()) ++i;
  // Grows only when each existing batch already holds instances this frame.
  if (i == m_batches.size()) m_batches.emplace_back();
  Batch& b = m_batches[i];
  b.meshUid = mesh.uid();
  b.mesh = &mesh;
  b.translucent = translucent;
  b.surface = surface;
  m_lastBatch = i;
  return b;
}

// Files one instance. An alpha below 0.999 sends it to the blended pass, and adding 0.5 before the
// cast rounds the pattern to the nearest surface index, which must lie within kSurfaces because
// Draw indexes the programs with it.
void MeshPass::Add(const Mesh& mesh, const Matrix4x4& model, Color c, float depth, float pattern,
                   float variant, float extentX, float extentZ) {
  Batch& b = BatchFor(mesh, c.a < 0.999f, static_cast<int>(pattern + 0.5f));
  b.mesh = &mesh;
  // Depths and instances grow together; Draw sorts the depths and uses their positions to find the
  // instances.
  b.depths.push_back(depth);
  Instance& inst = b.instances.emplace_back();
  // Transposes from column-first storage to the rows the shader takes dot products with, so the
  // translation ends up in elements 3, 7 and 11.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) inst.model[r * 4 + k] = model.m[k][r];
  inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
  // The soft shadow divides the local x and z by the last two values, so they are half-extents in
  // the mesh's own space, before scaling. The other surfaces do not read them.
  inst.surface[0] = pattern, inst.surface[1] = variant, inst.surface[2] = extentX, inst.surface[3] = extentZ;
}

// Occluders are chosen among all candidates before any is tested, so the result does not depend on
// the order of the renderers.
void MeshPass::Collect(const ViewState& view) {
  // Draw adds to these counters without resetting them, so they cover the time since the latest
  // Collect.
  m_stats = {};
  m_candidates.clear();
  // Clearing keeps both the capacity and the key, so a mesh drawn again next frame finds its old
  // batch.
  for (Batch& b : m_batches) {
    b.instances.clear();
    b.depths.clear();
    b.occluders = false;
  }
  for (MeshRenderer* r : MeshRenderer::all()) {
    if (!r->mesh) continue;
    const GameObject& go = r->gameObject();
    if (((view.cullingMask >> go.layer()) & 1u) == 0) continue;
    const Mesh& mesh = *r->mesh;
    Matrix4x4 model = r->transform().localToWorldMatrix();
    Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    Vector3 center = model.MultiplyPoint3x4((lo + hi) * 0.5f);
    // The largest axis scale makes the sphere enclose the mesh under uneven scaling: a unit cube
    // scaled by (2, 10, 3) gets a radius of 0.866 * 10 = 8.66.
    float scale =
        Mathf::Sqrt(std::max({ColumnLengthSq(model, 0), ColumnLengthSq(model, 1), ColumnLengthSq(model, 2)}));
    const float radius = (hi - lo).magnitude() * 0.5f * scale;
    // The renderer's distance range is measured to its origin, while fog and depth use the centre
    // of its bounds.
    const float distance = (r->transform().position() - view.cameraPosition).magnitude();
    const float centreDistance = (center - view.cameraPosition).magnitude();
    // The range includes its minimum but not its maximum, so two renderers at one spot with ranges
    // 0 to 50 and 50 to 200 swap at 50 without a gap or an overlap.
    if (distance < r->minDistance || distance >= r->maxDistance ||
        centreDistance - radius > view.hiddenBeyond || !view.SphereVisible(center, radius)) {
      ++m_stats.culled;
      continue;
    }
    const std::shared_ptr<const Mesh>* drawn = &r->mesh;
    if (!mesh.m_coarser.empty()) {
      // The round section's radius on screen, at its nearest.
      const float round = 0.5f * Mathf::Sqrt(std::max(ColumnLengthSq(model, 0), ColumnLengthSq(model, 2)));
      // With a radius of 1 m, 540 pixels per metre and a nearest point 20 m away this is 27
      // pixels. The 0.05 keeps the divisor positive when the camera is inside the sphere.
      const float pixels =
          round * view.pixelsPerMetre / (view.perspective ? std::max(centreDistance - radius, 0.05f) : 1.0f);
      // The first level whose limit exceeds the size wins, so the limits must rise along the list;
      // a later level with a smaller limit would never be chosen.
      for (const Mesh::Coarser& c : mesh.m_coarser)
        if (pixels < c.belowPixels) {
          drawn = &c.mesh;
          break;
        }
    }
    // Only the detail level actually drawn is uploaded, and only once it has passed the tests
    // above.
    if (m_meshes.find((*drawn)->uid()) == m_meshes.end()) Upload(*drawn);
    m_candidates.push_back({r, drawn->get(), model, centreDistance + radius, false});
  }
  // The occluders are picked either way: they are drawn first, and the picture must not depend
  // on the setting.
  const bool occlusion = view.perspective && RenderSettings::occlusionCulling;
  if (view.perspective) PickOccluders(view, occlusion);
  for (const Candidate& c : m_candidates) {
    const MeshRenderer& r = *c.renderer;
    const Mesh& mesh = *r.mesh;
    // Occluders skip the test, as they would be compared with their own depth. The box tested is
    // that of the renderer's full mesh, even when a coarser one is drawn.
    if (occlusion && !c.occluder && !m_occlusion.BoxVisible(c.model, mesh.boundsMin(), mesh.boundsMax())) {
      ++m_stats.occluded;
      continue;
    }
    if (r.surface == MeshRenderer::Surface::SoftShadow) {
      // Half-extents in mesh space match aPosition.xz in the shader: a mesh 4 wide has half.x = 2,
      // so its edge at x = 2 lands on the rim value 1.
      Vector3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
      Add(*c.drawn, c.model, r.color, c.depth, 2.0f, r.variant, half.x, half.z);
    } else {
      Add(*c.drawn, c.model, r.color, c.depth, r.surface == MeshRenderer::Surface::Windows ? 1.0f : 0.0f,
          r.variant);
    }
    // Must directly follow Add, which has just left this instance's batch in m_lastBatch.
    if (c.occluder) m_batches[m_lastBatch].occluders = true;
  }
  // Particles get the layer and frustum tests but no occlusion test or detail levels.
  for (ParticleBurst* p : ParticleBurst::all()) {
    if (p->aliveCount() == 0 || ((view.cullingMask >> p->gameObject().layer()) & 1u) == 0) continue;
    bool quad = p->shape == ParticleBurst::Shape::Quad;
    const auto& mesh = quad ? m_quad : m_box;
    if (m_meshes.find(mesh->uid()) == m_meshes.end()) Upload(mesh);
    // Quads face the camera; cubes keep the world axes.
    Quaternion facing = quad ? view.cameraRotation : Quaternion::Identity();
    for (int i = 0; i < p->aliveCount(); ++i) {
      const ParticleBurst::Particle& q = p->particles()[i];
      // The size serves as the radius: a unit cube scaled by it has a half-diagonal of only 0.87
      // times the size, so it fits inside.
      if (!view.SphereVisible(q.position, q.size)) continue;
      Add(*mesh, Matrix4x4::TRS(q.position, facing, Vector3(q.size, q.size, q.size)), q.color,
          (q.position - view.cameraPosition).magnitude() + q.size);
    }
  }
  // Counts calls of Collect, so several views per frame bring the check round sooner.
  if (++m_frame % kExpiryInterval == 0) DropExpiredMeshes();
}

// Fills m_boxes with pairs of solid angle and candidate index, keeps the largest and flags those
// candidates. The indices stay valid because m_candidates does not change in here.
void MeshPass::PickOccluders(const ViewState& view, bool draw) {
  // The few largest on screen hide nearly all that can be hidden: at street level the walls
  // either side, from the air the blocks below. More would cost more than they save.
  constexpr std::size_t kOccluders = 32;
  constexpr float kSmallest = 0.003f;  // of a steradian: about a 500th of the view
  constexpr float kThinnest = 4.0f;    // metres, the box's least side: more than a road's depth
  m_boxes.clear();
  for (std::size_t i = 0; i < m_candidates.size(); ++i) {
    const Candidate& c = m_candidates[i];
    // Only an opaque box qualifies: other shapes leave gaps within their bounds, and a translucent
    // one lets what is behind it show.
    if (c.renderer->mesh->shape() != Mesh::Shape::Box || c.renderer->color.a < 0.999f) continue;
    // Slabs and kerbs hide little but the ground under them, however large they are.
    const Matrix4x4& m = c.model;
    // The matrix's columns are the box's edges in world space, so their lengths are its sides in
    // metres.
    const Vector3 axes[3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                             {m.m[1][0], m.m[1][1], m.m[1][2]},
                             {m.m[2][0], m.m[2][1], m.m[2][2]}};
    const float sides[3] = {axes[0].magnitude(), axes[1].magnitude(), axes[2].magnitude()};
    if (std::min({sides[0], sides[1], sides[2]}) < kThinnest) continue;
    // The solid angle it fills, as if seen from afar: each face's area by how squarely it faces
    // the camera, over the distance squared.
    const Vector3 toCamera = view.cameraPosition - Vector3(m.m[3][0], m.m[3][1], m.m[3][2]);
    // At least one metre, so a camera at the box's centre does not divide by zero.
    const float distance = std::max(toCamera.magnitude(), 1.0f);
    float area = 0.0f;
    // The dot product over the side is the distance times the cosine, hence the cube below. A 10 m
    // cube seen face on from 100 m gives 100 * 100 / 100³ = 0.01 and is kept; from 200 m it gives
    // 0.0025 and is dropped. No side is zero here, as thin boxes were skipped above.
    for (int a = 0; a < 3; ++a)
      area +=
          sides[(a + 1) % 3] * sides[(a + 2) % 3] * Mathf::Abs(Vector3::Dot(toCamera, axes[a])) / sides[a];
    const float solidAngle = area / (distance * distance * distance);
    if (solidAngle >= kSmallest) m_boxes.push_back({solidAngle, static_cast<std::uint32_t>(i)});
  }
  const auto larger = [](const auto& x, const auto& y) { return x.first > y.first; };
  if (m_boxes.size() > kOccluders) {
    // Only which boxes are the largest matters, not their order, so a partial selection does
    // instead of a full sort.
    std::nth_element(m_boxes.begin(), m_boxes.begin() + kOccluders, m_boxes.end(), larger);
    m_boxes.resize(kOccluders);
  }
  // Runs even if no box qualified, because Collect queries the buffer afterwards either way.
  if (draw) m_occlusion.Begin(view.viewProjection, view.cameraPosition, view.aspect);
  for (const auto& [solidAngle, i] : m_boxes) {
    m_candidates[i].occluder = true;
    if (draw) m_occlusion.AddBox(m_candidates[i].model);
  }
}

// Frees the GPU copies of meshes whose last owner is gone.
void MeshPass::DropExpiredMeshes() {
  for (auto it = m_meshes.begin(); it != m_meshes.end();) {
    if (it->second.source.expired()) {
      // Such a batch still points at the destroyed mesh, so it is reset to an empty one ready for
      // reuse.
      for (Batch& b : m_batches)
        if (b.meshUid == it->first) b = Batch{};
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = m_meshes.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshPass::Draw(const ViewState& view) {
  std::size_t total = 0;
  for (const Batch& b : m_batches) total += b.instances.size();
  if (total == 0) return;

  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  std::size_t bytes = total * sizeof(Instance);
  // Grows at least twofold and shrinks only in Release: with 1000 bytes held and 1100 needed it
  // becomes 2000, so a slowly growing scene does not resize on each frame.
  if (bytes > m_instanceBytes) m_instanceBytes = std::max(bytes, m_instanceBytes * 2);
  // Orphaning keeps the driver from waiting on the previous frame's use of the buffer.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceBytes), nullptr, GL_STREAM_DRAW);
  std::size_t offset = 0;
  m_drawOrder.clear();
  for (std::size_t i = 0; i < m_batches.size(); ++i) {
    Batch& b = m_batches[i];
    if (b.instances.empty()) continue;
    // An Instance is 20 floats, 80 bytes, so after a first batch of 3 the next one starts at byte
    // 240.
    b.start = offset;
    offset += b.instances.size() * sizeof(Instance);
    const Instance* data = b.instances.data();
    float nearest = b.depths.front();
    if (!b.translucent && b.instances.size() > 1) {
      // Opaque instances nearest first, so the depth test rejects what they hide before it is
      // shaded. The key is the far side of each bounding sphere: the ground goes last.
      m_order.clear();
      for (std::size_t k = 0; k < b.depths.size(); ++k)
        m_order.push_back({b.depths[k], static_cast<std::uint32_t>(k)});
      // Sorts small pairs of depth and index, then copies each 80-byte instance once into
      // m_staging. Translucent batches skip this and keep the order in which they were added.
      std::sort(m_order.begin(), m_order.end(),
                [](const auto& x, const auto& y) { return x.first < y.first; });
      m_staging.clear();
      for (const auto& [depth, k] : m_order) m_staging.push_back(b.instances[k]);
      data = m_staging.data();
      nearest = m_order.front().first;
    }
    // Needed for batches that were not sorted above, where the first depth need not be the least.
    for (float d : b.depths) nearest = std::min(nearest, d);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.start),
                    static_cast<GLsizeiptr>(b.instances.size() * sizeof(Instance)), data);
    m_drawOrder.push_back({nearest, static_cast<std::uint32_t>(i)});
  }
  // Batches too, the one with the nearest object first; but those holding occluders before all
  // others, so the walls are in the depth buffer before the ground and props they hide are shaded.
  std::sort(m_drawOrder.begin(), m_drawOrder.end(), [this](const auto& x, const auto& y) {
    const bool a = m_batches[x.second].occluders, b = m_batches[y.second].occluders;
    return a != b ? a : x.first < y.first;
  });

  // Without a main light its colour is black, so surfaces get ambient light alone and the
  // direction no longer matters.
  Light* light = Light::main();
  const Vector3 dir = light ? light->direction() : Vector3(0, -1, 0);
  const Color lc = light ? light->color * light->intensity : Color::Black();
  const Color amb = RenderSettings::ambientLight;
  const Color fog = RenderSettings::fogColor;
  float fogScale = 0.0f, fogOffset = 0.0f;
  MeshFogLine(fogScale, fogOffset);
  // Uniforms belong to a program, so all three are filled up front and the loop below can switch
  // with a mere Use.
  for (const Program& p : m_programs) {
    p.program.Use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &view.viewProjection.m[0][0]);
    glUniform3f(p.camera, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(p.lightDir, dir.x, dir.y, dir.z);
    glUniform3f(p.lightColor, lc.r, lc.g, lc.b);
    glUniform3f(p.ambient, amb.r, amb.g, amb.b);
    glUniform3f(p.fogColor, fog.r, fog.g, fog.b);
    glUniform2f(p.fog, fogScale, fogOffset);
  }
  // This constant is context state, not part of a vertex array, and is read by meshes whose colour
  // array is not enabled.
  glVertexAttrib4f(kColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
  // The loop above left the last program in use; -1 matches no surface, so the first batch selects
  // its own.
  int bound = -1;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind clockwise seen from outside, and view space maps straight to clip space.
  glFrontFace(GL_CW);

  // Opaque batches fill the depth buffer first. Translucent ones are then tested against it
  // without writing, so they do not block one another.
  for (int pass = 0; pass < 2; ++pass) {
    bool translucent = pass == 1;
    if (translucent) {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that blending over an opaque target leaves it opaque: 0.5
      // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (const auto& [depth, index] : m_drawOrder) {
      const Batch& b = m_batches[index];
      const std::size_t start = b.start;
      if (b.translucent != translucent) continue;
      // Release empties the mesh map but leaves the batches, so a batch may name a mesh with no
      // GPU copy; it is skipped.
      auto it = m_meshes.find(b.meshUid);
      if (it == m_meshes.end()) continue;
      if (b.surface != bound) {
        m_programs[b.surface].program.Use();
        bound = b.surface;
      }
      glBindVertexArray(it->second.vao);
      // Each pointer captures the buffer bound to GL_ARRAY_BUFFER, so m_instanceVbo must still be
      // bound from above; binding a vertex array does not change that. Attribute 2 + a starts 16 *
      // a bytes into the instance.
      for (int a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(static_cast<GLuint>(2 + a), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              BufferOffset(start + static_cast<std::size_t>(a) * 4 * sizeof(float)));
      glDrawElementsInstanced(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(b.instances.size()));
      ++m_stats.drawCalls;
      if (m_flushAfterOccluders && b.occluders) glFlush();
      m_stats.instances += static_cast<int>(b.instances.size());
      m_stats.triangles +=
          static_cast<long long>(it->second.indexCount / 3) * static_cast<long long>(b.instances.size());
    }
  }
  // glClear respects the depth mask, so leaving it off would keep the next frame's depth buffer
  // from being cleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::detail
