/*
 * Draws one frame from the scene and keeps figures about it. Render binds the target, lets each
 * camera clear and draw in order of depth, resolves the samples, then lays the UI, the extra list
 * and the overlay on top; BlitToWindow brings the result to the window before the swap. The sprite
 * and UI passes share one texture cache, which ages by one frame at the end of Render. m_ready
 * guards the GL work: Init sets it and Shutdown clears it. Sample settings given before Init are
 * stored in the target and applied there.
 */
#include "GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "DebugLinePass.h"
#include "DriverAllocations.h"
#include "GlRenderTarget.h"
#include "GlTextureCache.h"
#include "MeshPass.h"
#include "SpritePass.h"
#include "UiPass.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/physics/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Screen.h"
#include "render/FontFace.h"

#include "engine/ui/UiSystem.h"

namespace engine::detail {

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
}  // namespace

GlRenderer::GlRenderer()
    : m_target(std::make_unique<GlRenderTarget>()),
      m_textures(std::make_unique<GlTextureCache>()),
      m_meshes(std::make_unique<MeshPass>()),
      m_sprites(std::make_unique<SpritePass>()),
      m_ui(std::make_unique<UiPass>(FontFace::Default())),
      m_lines(std::make_unique<DebugLinePass>()) {
  m_cameras.reserve(8);
  m_overlayList.items.reserve(4);
  m_overlayList.text.reserve(sizeof(m_overlayText));
}

GlRenderer::~GlRenderer() {
  // The window shuts the renderer down before its context goes; if the engine goes first, the
  // context is still current here.
  Shutdown();
}

bool GlRenderer::Init(int width, int height, std::string& error) {
  // Only the UI's program now: the geometry passes compile theirs at the first frame that draws
  // geometry, so a first screen of UI alone shows sooner.
  if (!m_ui->Init(error)) {
    Shutdown();
    return false;
  }
  m_ready = true;
  m_geometryPasses = GeometryPasses::NotBuilt;
  Resize(width, height);
  if (!m_target->Resize(m_width, m_height)) {
    error = "the frame buffer is incomplete";
    Shutdown();
    return false;
  }
  return true;
}

// The outcome is kept: after success or failure later calls return at once, so a failed compile is
// paid for and logged one time, until Init resets the state.
bool GlRenderer::BuildGeometryPasses() {
  if (m_geometryPasses == GeometryPasses::Failed) return false;
  if (m_geometryPasses == GeometryPasses::Built) return true;
  std::string error;
  if (m_meshes->Init(error) && m_sprites->Init(error) && m_lines->Init(error)) {
    m_geometryPasses = GeometryPasses::Built;
    return true;
  }
  Log::Error("Renderer: " + error + "; meshes, sprites and debug lines are not drawn");
  // The chain stops at the first failing pass, so some may already be built; all three are
  // released together.
  m_meshes->Release();
  m_sprites->Release();
  m_lines->Release();
  m_geometryPasses = GeometryPasses::Failed;
  return false;
}

// Asks whether such objects exist at all, not whether a camera sees them, so a single mesh out of
// view still counts.
bool GlRenderer::SceneHasGeometry() {
  return !MeshRenderer::all().empty() || !ParticleBurst::all().empty() || !SpriteRenderer::all().empty() ||
         !DebugDraw::Lines().empty();
}

// The early return makes a second call, such as the destructor's after an explicit one, do
// nothing.
void GlRenderer::Shutdown() {
  if (!m_ready) return;
  m_meshes->Release();
  m_sprites->Release();
  m_ui->Release();
  m_lines->Release();
  m_textures->Release();
  m_target->Release();
  m_ready = false;
}

void GlRenderer::SetAntiAliasing(int samples) {
  m_target->SetSamples(samples);
  if (m_ready && !m_target->Resize(m_width, m_height))
    Log::Error("Renderer: frame buffer incomplete at " + std::to_string(m_width) + "x" +
               std::to_string(m_height));
}

int GlRenderer::antiAliasing() const { return m_target->samples(); }

void GlRenderer::SetWindowFramebuffer(bool hasDepth, int samples) { m_target->SetWindowFramebuffer(hasDepth, samples); }

void GlRenderer::SetEarlyHandOver(bool on) { m_meshes->SetFlushAfterOccluders(on); }

bool GlRenderer::drawsIntoWindow() const { return m_ready && m_target->direct(); }

// A minimised window may report 0 by 0; it is held as 1 by 1, so the buffers never have a zero
// size.
void GlRenderer::Resize(int width, int height) {
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
  if (m_ready && !m_target->Resize(m_width, m_height))
    Log::Error("Renderer: frame buffer incomplete at " + std::to_string(m_width) + "x" +
               std::to_string(m_height));
}

void GlRenderer::Render() {
  if (!m_ready) return;
  [[maybe_unused]] DriverAllocations lookAway;
  m_stats = {};
  const bool geometry = SceneHasGeometry() && BuildGeometryPasses();
  // Once built, the passes run in frames without geometry too: that ages out an old scene's meshes.
  const bool passes = m_geometryPasses == GeometryPasses::Built;
  m_target->Bind(geometry);
  // glClear obeys the scissor box and the depth mask, so leftovers from the last frame could leave
  // parts uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  m_cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
  // Insertion sort: stable like the enable order, and no temporary buffer as stable_sort takes.
  for (std::size_t i = 1; i < m_cameras.size(); ++i)
    for (std::size_t j = i; j > 0 && m_cameras[j]->depth < m_cameras[j - 1]->depth; --j)
      std::swap(m_cameras[j], m_cameras[j - 1]);
  // Unless the first camera paints the whole background, the previous frame's colours could show
  // through.
  if (m_cameras.empty() || m_cameras.front()->clearFlags != CameraClearFlags::SolidColor) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : m_cameras) {
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
      Color c = cam->clearColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClearFlags::Depth) {
      // Keeps the colours of earlier cameras while letting this one draw over them whatever their
      // depth.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    ++m_stats.cameras;
    if (!passes) continue;
    auto t0 = Clock::now();
    ViewState view = ViewState::For(*cam);
    m_meshes->Collect(view);
    auto t1 = Clock::now();
    m_meshes->Draw(view);
    auto t2 = Clock::now();
    m_sprites->Collect(view);
    auto t3 = Clock::now();
    // Leaves out t1 to t2, the mesh draw calls: marks at 0, 2, 5 and 6 ms add 2 + 1 = 3 ms.
    m_stats.prepareMs += Ms(t0, t1) + Ms(t2, t3);
    m_sprites->Draw(view, *m_textures);
    m_lines->Draw(view);
    m_stats.drawCalls += m_meshes->stats().drawCalls;
    m_stats.instances += m_meshes->stats().instances;
    m_stats.triangles += m_meshes->stats().triangles;
    m_stats.culled += m_meshes->stats().culled;
    m_stats.occluded += m_meshes->stats().occluded;
    m_stats.sprites += m_sprites->drawnCount();
    m_stats.debugLines += m_lines->lineCount();
  }

  // The UI is drawn after the resolve: upright quads and smoothed glyphs gain nothing from
  // multisampling, and on a software rasteriser every sample costs a fragment.
  m_target->Resolve();
  const auto uiStart = Clock::now();
  m_ui->Begin(m_width, m_height);
  if (Engine* engine = Engine::CurrentOrNull())
    if (auto* ui = engine->FindSubsystem<UiSystem>()) m_ui->Add(ui->BuildDrawList(m_width, m_height));
  if (m_extraUi) m_ui->Add(*m_extraUi);
  if (m_overlay) DrawOverlay();
  m_stats.prepareMs += Ms(uiStart, Clock::now());
  m_stats.uiQuads = static_cast<int>(m_ui->quadCount());
  m_ui->Draw(*m_textures);
  // Must follow the last draw that asks for textures, since it moves the cache on to the next
  // frame and may delete stale ones.
  m_textures->EndFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_frameSwappedAway = false;
}

// A ring of 120 slots: the 121st report overwrites slot 0, while the sample count stays at 120.
void GlRenderer::ReportFrameTime(float seconds) {
  m_frameTimes[m_frameIndex] = seconds;
  m_frameIndex = (m_frameIndex + 1) % m_frameTimes.size();
  m_frameSamples = std::min(m_frameSamples + 1, m_frameTimes.size());
}

// Until the ring is full only its first m_frameSamples slots are read; order is irrelevant to a
// mean and a maximum. With no samples the result is all zeros.
GlRenderer::FrameTimeWindow GlRenderer::RecentFrameTimes() const {
  FrameTimeWindow w;
  double sum = 0.0;
  for (std::size_t i = 0; i < m_frameSamples; ++i) {
    sum += m_frameTimes[i];
    w.worst = std::max(w.worst, static_cast<double>(m_frameTimes[i]));
  }
  w.count = static_cast<int>(m_frameSamples);
  w.mean = m_frameSamples ? sum / static_cast<double>(m_frameSamples) : 0.0;
  return w;
}

void GlRenderer::DrawOverlay() {
  const FrameTimeWindow w = RecentFrameTimes();
  // A mean of 0.02 s prints as 20.00 ms and 50 fps; a zero mean prints 0 fps instead of dividing
  // by it.
  std::snprintf(m_overlayText, sizeof(m_overlayText), "%.2f ms  %.0f fps  (worst %.2f ms)", w.mean * 1000.0,
                w.mean > 0.0 ? 1.0 / w.mean : 0.0, w.worst * 1000.0);
  m_overlayList.Clear();
  float h = 18.0f;
  // At a height of 720 the box starts at 720 - 18 - 16 = 686 and is 26 high, ending 8 short of the
  // edge.
  Rect box(8.0f, static_cast<float>(m_height) - h - 16.0f, 300.0f, h + 8.0f);
  m_overlayList.AddQuad(box, Color(0, 0, 0, 0.6f));
  m_overlayList.AddText(Rect(box.x + 6.0f, box.y, box.width - 12.0f, box.height), m_overlayText, h,
                        Color(0.9f, 1.0f, 0.6f, 1.0f), TextAnchor::MiddleLeft);
  m_ui->Add(m_overlayList);
}

void GlRenderer::BlitToWindow(int windowWidth, int windowHeight) {
  if (!m_ready) return;
  m_target->BlitToWindow(windowWidth, windowHeight);
  // After the swap a back buffer's content is undefined.
  m_frameSwappedAway = m_target->direct();
}

// Once a direct frame has been handed to the window, Render draws it again and clears the flag, so
// repeated reads redraw only once. That also refills the stats and advances the texture cache. On
// failure width and height are left as they were.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!m_ready) return false;
  if (m_frameSwappedAway) Render();
  if (!m_target->ReadPixels(rgba)) return false;
  width = m_target->width();
  height = m_target->height();
  return true;
}

void GlRenderer::Finish() {
  if (m_ready) glFinish();
}

}  // namespace engine::detail

