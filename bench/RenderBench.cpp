#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Median.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "game/scenes/SceneKit.h"
#include "gl/GlRenderer.h"
#include "gl/GlUtil.h"
#include "gl/MeshPass.h"
#include "gl/UiPass.h"

namespace {

using namespace engine;
using skyfare::bench::Median;

constexpr int kBoxes = 2000;
constexpr int kLabels = 200;

/// An offscreen 1280x720 window on a virtual-clock engine, with a city of boxes on a ground plane
/// seen by a camera from above and behind; or nothing when no GL context can be made.
struct RenderWorld {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Window> window;
  std::string error;

  explicit RenderWorld(int boxes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetStderr(false);
    engine = std::make_unique<Engine>();
    // Single-sampled like the raw baseline below.
    window = Window::Open(WindowConfig{.width = 1280, .height = 720, .vsync = false, .antiAliasing = 0}, error);
    if (!window) return;
    namespace Kit = Vesk::Kit;
    Kit::Camera({.name = "Camera",
                 .position = {0, 30, -45},
                 .lookAt = Vector3{0, 0, 20}});
    Kit::Sun();
    RenderSettings::fog = true;
    Kit::Prop({.name = "Ground",
               .shape = Vesk::Kit::Shape::Plane,
               .scale = {20, 1, 20},
               .color = Color(0.3f, 0.55f, 0.3f),
               .collider = false});
    const int columns = 50;
    for (int i = 0; i < boxes; ++i) {
      int column = i % columns, row = i / columns;
      float x = static_cast<float>(column) * 1.6f - 40.0f;
      float z = static_cast<float>(row) * 1.6f - 5.0f;
      float h = 0.5f + static_cast<float>((i * 7919) % 13) * 0.25f;
      Kit::Prop({.name = "Box",
                 .position = {x, h * 0.5f, z},
                 .scale = {1.0f, h, 1.0f},
                 .color = Color(0.5f + 0.04f * static_cast<float>(i % 12), 0.6f, 0.7f),
                 .collider = false});
    }
  }
  ~RenderWorld() {
    window.reset();
    engine.reset();
    Log::SetStderr(true);
  }
  detail::GlRenderer& renderer() { return engine->GetSubsystem<detail::GlRenderer>(); }
  void FullFrame() {
    window->PumpEvents();
    engine->Frame();
    window->Present();
    renderer().Finish();
  }
};

// The whole frame through the engine: transforms read, culling, instance upload, one instanced
// draw per mesh, UI pass, blit and swap, waiting for the rasteriser to finish.
void BM_RenderFrame_2000Boxes(benchmark::State& state) {
  RenderWorld w(kBoxes);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) w.FullFrame();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = skyfare::bench::AllocationCount();
    w.FullFrame();
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["drawn"] = w.renderer().stats().instances;
  state.counters["draws"] = w.renderer().stats().drawCalls;
}
BENCHMARK(BM_RenderFrame_2000Boxes)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Baseline: the same scene (boxes and ground) as one instanced draw per mesh from buffers filled
// once, with the engine's own shaders, light and fog, into a colour + depth framebuffer copied to
// the window like the engine's: the GPU side with no engine around it.
void BM_RawGlInstancedDraw_2000Boxes(benchmark::State& state) {
  RenderWorld w(kBoxes);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  w.engine->Frame();  // the camera and objects are live
  Camera* cam = Camera::main();
  const Matrix4x4 view = cam->worldToCameraMatrix();
  const Matrix4x4 vp = cam->projectionMatrix() * view;
  const Color clear = cam->clearColor;
  w.renderer().Shutdown();  // Present now only swaps
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint prog = glCreateProgram();
  glAttachShader(prog, compile(GL_VERTEX_SHADER, detail::MeshVertexShaderSource(0)));
  glAttachShader(prog, compile(GL_FRAGMENT_SHADER, detail::MeshFragmentShaderSource(0)));
  glLinkProgram(prog);

  struct RawMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, inst = 0;
    GLsizei indices = 0, count = 0;
  };
  auto build = [](const Mesh& mesh) {
    RawMesh r;
    std::vector<float> verts;
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
      Vector3 p = mesh.vertices()[i], n = mesh.normals()[i];
      verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    std::vector<float> instances;
    for (MeshRenderer* mr : MeshRenderer::all()) {
      if (mr->mesh.get() != &mesh) continue;
      Matrix4x4 m = mr->transform().localToWorldMatrix();
      for (int row = 0; row < 3; ++row)
        instances.insert(instances.end(), {m.m[0][row], m.m[1][row], m.m[2][row], m.m[3][row]});
      instances.insert(instances.end(), {mr->color.r, mr->color.g, mr->color.b, 1.0f});
      instances.insert(instances.end(), {0.0f, 0.0f, 0.0f, 0.0f});  // plain surface
    }
    glGenVertexArrays(1, &r.vao);
    glBindVertexArray(r.vao);
    glGenBuffers(1, &r.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * 4), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &r.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * 4),
                 mesh.indices().data(), GL_STATIC_DRAW);
    glGenBuffers(1, &r.inst);
    glBindBuffer(GL_ARRAY_BUFFER, r.inst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * 4), instances.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(2 + a);
      glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, 80,
                            detail::BufferOffset(static_cast<std::size_t>(a) * 16));
      glVertexAttribDivisor(2 + a, 1);
    }
    r.indices = static_cast<GLsizei>(mesh.indices().size());
    r.count = static_cast<GLsizei>(instances.size() / 20);
    return r;
  };
  RawMesh meshes[] = {build(*Mesh::Box()), build(*Mesh::Plane())};
  GLuint fbo = 0, rb[2] = {};
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1280, 720);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  glViewport(0, 0, 1280, 720);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glUseProgram(prog);
  // The uniforms the mesh pass sets, from the same light and render settings.
  auto uniform = [prog](const char* name) { return glGetUniformLocation(prog, name); };
  glUniformMatrix4fv(uniform("uViewProjection"), 1, GL_FALSE, &vp.m[0][0]);
  const Vector3 eye = cam->transform().position();
  glUniform3f(uniform("uCamera"), eye.x, eye.y, eye.z);
  const Light* light = Light::main();
  const Vector3 dir = light ? light->direction() : Vector3(0, -1, 0);
  const Color lc = light ? light->color * light->intensity : Color::Black();
  glUniform3f(uniform("uLightDir"), dir.x, dir.y, dir.z);
  glUniform3f(uniform("uLightColor"), lc.r, lc.g, lc.b);
  const Color amb = RenderSettings::ambientLight;
  glUniform3f(uniform("uAmbient"), amb.r, amb.g, amb.b);
  const Color fog = RenderSettings::fogColor;
  glUniform3f(uniform("uFogColor"), fog.r, fog.g, fog.b);
  float fogScale = 0.0f, fogOffset = 0.0f;
  detail::MeshFogLine(fogScale, fogOffset);
  glUniform2f(uniform("uFog"), fogScale, fogOffset);
  glVertexAttrib4f(8, 1.0f, 1.0f, 1.0f, 1.0f);  // no vertex colours: white, as the mesh pass sets it
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(prog);
    for (const RawMesh& m : meshes) {
      glBindVertexArray(m.vao);
      glDrawElementsInstanced(GL_TRIANGLES, m.indices, GL_UNSIGNED_INT, nullptr, m.count);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    w.window->Present();
    glFinish();
  };
  // No engine frames run in this loop: the engine's renderer stays out.
  for (int i = 0; i < 10; ++i) frame();
  for (auto _ : state) frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  for (RawMesh& m : meshes) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteBuffers(1, &m.inst);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
  glDeleteProgram(prog);
}
BENCHMARK(BM_RawGlInstancedDraw_2000Boxes)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void FillLabels(UiDrawList& list, bool text) {
  list.Clear();
  char buf[48];
  for (int i = 0; i < kLabels; ++i) {
    int column = i % 5, row = i / 5;
    Rect r(static_cast<float>(20 + column * 250), static_cast<float>(10 + row * 17), 240, 16);
    if (text) {
      std::snprintf(buf, sizeof(buf), "Fare %03d: 12.50 credits", i);
      list.AddText(r, buf, 16.0f + static_cast<float>(i % 3) * 4.0f, Color::White(), TextAnchor::MiddleLeft);
    } else {
      list.AddQuad(r, Color(0, 0, 0, 0.5f));
    }
  }
}

// Main-thread CPU time of building the UI pass's vertices for 200 labels of about 24 characters
// at three sizes; the baseline builds 200 flat quads.
void UiBuild(benchmark::State& state, bool text) {
  RenderWorld w(0);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  detail::UiPass& ui = w.renderer().uiPass();
  UiDrawList list;
  FillLabels(list, text);
  for (int i = 0; i < 3; ++i) {
    ui.Begin(1280, 720);
    ui.Add(list);
  }
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = skyfare::bench::AllocationCount();
    ui.Begin(1280, 720);
    ui.Add(list);
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["quads"] = static_cast<double>(ui.quadCount());
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
void BM_UiPassBuild_200Labels(benchmark::State& state) { UiBuild(state, true); }
void BM_UiPassBuild_200Quads(benchmark::State& state) { UiBuild(state, false); }
BENCHMARK(BM_UiPassBuild_200Labels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiPassBuild_200Quads)->Unit(benchmark::kMicrosecond);

// A whole engine frame whose only content is the UI, shown and waited for: with 200 labels
// (build, upload, draw, present) and, in turn in the same loop, the same frame with no UI. The
// time reported is the labelled frame's; the counters give both medians and the UI's share.
void BM_UiPassFrame_200LabelsVsNoUi(benchmark::State& state) {
  RenderWorld w(0);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  UiDrawList list;
  FillLabels(list, true);
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (int i = 0; i < 5; ++i) {
    w.renderer().SetExtraUi(&list);
    w.FullFrame();
    w.renderer().SetExtraUi(nullptr);
    w.FullFrame();
  }
  std::vector<double> labels, none;
  for (auto _ : state) {
    w.renderer().SetExtraUi(&list);
    const auto t0 = Clock::now();
    w.FullFrame();
    const auto t1 = Clock::now();
    w.renderer().SetExtraUi(nullptr);
    w.FullFrame();
    const auto t2 = Clock::now();
    labels.push_back(ms(t0, t1));
    none.push_back(ms(t1, t2));
    state.SetIterationTime(ms(t0, t1) / 1000.0);
  }
  const double a = Median(labels), b = Median(none);
  state.counters["labels_ms"] = a;
  state.counters["noUi_ms"] = b;
  state.counters["ui_ms"] = a - b;
}
BENCHMARK(BM_UiPassFrame_200LabelsVsNoUi)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A dimmed screen, as while a passenger boards: one translucent quad over the whole 1280x720
// frame, drawn as a flat quad (no texture read) and, in turn in the same loop, as the same quad
// textured with a 1x1 white texture (the path every quad took before), and with no UI.
void BM_UiPassFrame_DimmedScreenFlatVsTextured(benchmark::State& state) {
  RenderWorld w(0);
  if (!w.window) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  const auto white = Texture::Solid(Color::White());
  UiDrawList flat, textured;
  const Rect screen(0, 0, 1280, 720);
  flat.AddQuad(screen, Color(0, 0, 0, 0.6f));
  textured.AddQuad(screen, Color(0, 0, 0, 0.6f), white.get());
  using Clock = std::chrono::steady_clock;
  std::vector<double> times[3];
  const UiDrawList* lists[3] = {&flat, &textured, nullptr};
  for (int i = 0; i < 6; ++i) {
    w.renderer().SetExtraUi(lists[i % 3]);
    w.FullFrame();
  }
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      w.renderer().SetExtraUi(lists[k]);
      const auto t0 = Clock::now();
      w.FullFrame();
      times[k].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.SetIterationTime(times[0].back() / 1000.0);
  }
  w.renderer().SetExtraUi(nullptr);
  state.counters["flat_ms"] = Median(times[0]);
  state.counters["textured_ms"] = Median(times[1]);
  state.counters["noUi_ms"] = Median(times[2]);
}
BENCHMARK(BM_UiPassFrame_DimmedScreenFlatVsTextured)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
