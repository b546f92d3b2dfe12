#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Camera;
}

namespace engine::detail {

class DebugLinePass;
class GlRenderTarget;
class GlTextureCache;
class MeshPass;
class SpritePass;
class UiPass;

/// The forward renderer: each enabled camera in depth order draws the mesh renderers (instanced,
/// culled, lit), particles, sprites and debug lines; then the UI draw list and the frame-time overlay. Draws
/// in the Render hook, into the window's framebuffer when it has what the frame needs, else into
/// its own, which the window shows. Needs its GL context current for Init, Render and Shutdown;
/// after Shutdown it draws nothing.
class GlRenderer final : public Subsystem {
 public:
  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
    int culled = 0;
    int occluded = 0;  // in view, wholly behind solid boxes
    int sprites = 0;
    int debugLines = 0;
    int uiQuads = 0;
    /// Main-thread time of the frame's own work, GL calls aside: culling and batching the
    /// meshes and sprites, building the UI's vertices.
    double prepareMs = 0.0;
  };

  GlRenderer();
  ~GlRenderer() override;

  bool Init(int width, int height, std::string& error);
  void Shutdown();
  bool ready() const { return m_ready; }
  /// Drawable size; the frame buffer follows it.
  void Resize(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  /// Multisample anti-aliasing: samples per pixel (0 or 1: off), clamped to what the driver
  /// offers. Takes effect at once when ready, else at Init.
  void SetAntiAliasing(int samples);
  /// Samples per pixel in use (1: off).
  int antiAliasing() const;
  /// What the window's default framebuffer offers (call before Init): with a depth buffer, and
  /// the samples asked for, frames are drawn straight into it.
  void SetWindowFramebuffer(bool hasDepth, int samples);
  /// Hand the frame to the driver in two parts, the walls first (MeshPass::SetFlushAfterOccluders).
  void SetEarlyHandOver(bool on);
  /// Frames are drawn into the window's framebuffer, not copied into it.
  bool drawsIntoWindow() const;

  void Render() override;
  /// Brings the frame to the window's back buffer before the swap.
  void BlitToWindow(int windowWidth, int windowHeight);
  /// The last frame's pixels. A frame drawn into the window and already swapped away is drawn
  /// again from the scene as it stands, which is the same frame.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  /// Waits until the GPU finished every command (benchmarks).
  void Finish();

  /// A list drawn over the UI every frame until cleared (tests, tools); null removes it.
  void SetExtraUi(const UiDrawList* list) { m_extraUi = list; }
  void SetOverlay(bool on) { m_overlay = on; }
  bool overlay() const { return m_overlay; }
  /// Real seconds of the last frame, for the overlay.
  void ReportFrameTime(float seconds);
  /// Seconds over the frames the overlay shows.
  struct FrameTimeWindow {
    int count = 0;
    double mean = 0.0;
    double worst = 0.0;
  };
  FrameTimeWindow RecentFrameTimes() const;
  const Stats& stats() const { return m_stats; }
  UiPass& uiPass() { return *m_ui; }

 private:
  void DrawOverlay();
  // Compiles the mesh, sprite and line programs once; false (logged once) when they cannot be.
  bool BuildGeometryPasses();
  static bool SceneHasGeometry();

  std::unique_ptr<GlRenderTarget> m_target;
  std::unique_ptr<GlTextureCache> m_textures;
  std::unique_ptr<MeshPass> m_meshes;
  std::unique_ptr<SpritePass> m_sprites;
  std::unique_ptr<UiPass> m_ui;
  std::unique_ptr<DebugLinePass> m_lines;
  std::vector<Camera*> m_cameras;
  const UiDrawList* m_extraUi = nullptr;
  UiDrawList m_overlayList;
  std::array<float, 120> m_frameTimes{};
  std::size_t m_frameIndex = 0;
  std::size_t m_frameSamples = 0;
  char m_overlayText[96] = {};
  Stats m_stats;
  int m_width = 1, m_height = 1;
  bool m_ready = false;
  enum class GeometryPasses : std::uint8_t { NotBuilt, Built, Failed } m_geometryPasses = GeometryPasses::NotBuilt;
  bool m_overlay = false;
  bool m_frameSwappedAway = false;  // the window's back buffer no longer holds the last frame
};

}  // namespace engine::detail
