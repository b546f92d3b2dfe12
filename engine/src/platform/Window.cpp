#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "SdlInput.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StartupClock.h"
#include "engine/render/Screen.h"
#include "gl/DriverAllocations.h"
#include "gl/GlRenderer.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimiterPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
constexpr const char* kNoDisplay = "no display: set DISPLAY (or WAYLAND_DISPLAY) or use --headless";

bool IsVirtualDriver(const char* name) {
  return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0);
}

std::string TimestampedName() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof(buf), "skyfare-%04d%02d%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return buf;
}

// Depth bits and samples per pixel of the current context's window framebuffer.
void WindowFramebuffer(int& depthBits, int& samples) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint type = GL_NONE, bits = 0, n = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  glGetIntegerv(GL_SAMPLES, &n);
  while (glGetError() != GL_NO_ERROR) {
  }
  depthBits = bits;
  samples = n;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view rendererName) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer", "GDI Generic"})
    if (ContainsNoCase(rendererName, name)) return true;
  return false;
}

// Cores this process may run on (its affinity, as taskset sets it), which a software
// rasteriser's threads share with the main thread.
int UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int AntiAliasingFor(std::string_view rendererName, int requested) {
  if (requested != kAutoAntiAliasing) return std::max(requested, 0);
  return IsSoftwareRasteriser(rendererName) ? 0 : 4;
}

namespace detail {

// The window's own keys, read from the engine's merged input after it is polled, so a keyboard,
// a gamepad and a script press them alike. F3 and F11 act before the frame is drawn; F12 saves
// the frame once the renderer has drawn it (this subsystem is made after the renderer, so its
// Render runs later).
class WindowKeys final : public Subsystem {
 public:
  Window* window = nullptr;
  GlRenderer* renderer = nullptr;

  void AfterInput() override {
    if (!window) return;
    const InputSystem& in = Engine::Current().input();
    if (in.GetKeyDown(KeyCode::F3) && renderer) renderer->SetOverlay(!renderer->overlay());
    if (in.GetKeyDown(KeyCode::F11)) window->SetFullscreen(!window->fullscreen());
    m_screenshot = in.GetKeyDown(KeyCode::F12);
  }
  void Render() override {
    if (!window || !m_screenshot) return;
    m_screenshot = false;
    std::string dir = Paths::ScreenshotDir();
    if (Paths::EnsureDirectory(dir))
      window->SaveScreenshot(dir + "/" + TimestampedName());
    else
      Log::Error("Screenshot: cannot create " + dir);
  }

 private:
  bool m_screenshot = false;
};

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Engine* engine = nullptr;
  GlRenderer* renderer = nullptr;
  SdlInput input;
  std::string driver;
  bool videoUp = false;
  bool limiter = false;
  bool fullscreen = false;
  bool closed = false;
  // The size to return to when fullscreen ends.
  int windowedWidth = Screen::kDefaultWidth;
  int windowedHeight = Screen::kDefaultHeight;
  Clock::time_point lastFrame = Clock::now();
  bool timing = false;  // FrameSeconds has been called once: later calls time frames
  int frames = 0;
  double frameSum = 0.0;
  double frameWorst = 0.0;
  Clock::time_point nextPresent = Clock::now();
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> flipped;

  // The engine and its renderer may be gone before the window: touch them only while they last.
  GlRenderer* LiveRenderer() const {
    if (!engine || Engine::CurrentOrNull() != engine) return nullptr;
    return engine->FindSubsystem<GlRenderer>() == renderer ? renderer : nullptr;
  }
  void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }
  // Screen and frame buffer follow the drawable. Checked every frame as well as on size events:
  // a switch in or out of fullscreen may settle frames later, and SDL sends no event when its
  // own record of the size already matches.
  void FollowDrawable(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
    if (GlRenderer* r = LiveRenderer(); r && (r->width() != w || r->height() != h)) r->Resize(w, h);
  }
};

}  // namespace detail

Window::Window() : m_state(std::make_unique<detail::WindowState>()) {}

Window::~Window() {
  [[maybe_unused]] detail::DriverAllocations lookAway;
  auto& s = *m_state;
  if (s.frames > 0) {
    const FrameTimes t = frameTimes();
    char line[200];
    std::snprintf(line, sizeof(line),
                  "Frame times: %d frames, mean %.2f ms (%.0f fps), worst %.2f ms; latest %d: mean %.2f ms "
                  "(%.0f fps), worst %.2f ms",
                  t.frames, t.meanMs, t.meanMs > 0 ? 1000.0 / t.meanMs : 0.0, t.worstMs, t.recentFrames,
                  t.recentMeanMs, t.recentMeanMs > 0 ? 1000.0 / t.recentMeanMs : 0.0, t.recentWorstMs);
    Log::Info(line);
    if (const detail::GlRenderer* r = s.LiveRenderer()) {
      const detail::GlRenderer::Stats& st = r->stats();
      std::snprintf(line, sizeof(line), "Last frame drew %lld triangles in %d draw calls (%d objects, %d culled, %d hidden)",
                    st.triangles, st.drawCalls, st.instances, st.culled, st.occluded);
      Log::Info(line);
    }
  }
  if (s.context) SDL_GL_MakeCurrent(s.window, s.context);
  if (detail::GlRenderer* r = s.LiveRenderer()) {
    r->Shutdown();
    s.engine->input().RemoveSource(&s.input);
  }
  if (s.engine && Engine::CurrentOrNull() == s.engine)
    if (auto* keys = s.engine->FindSubsystem<detail::WindowKeys>(); keys && keys->window == this) {
      keys->window = nullptr;
      keys->renderer = nullptr;
    }
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) {
    SDL_DestroyWindow(s.window);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    Screen::SetFullScreenFlag(false);
  }
  if (s.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    error = "a window needs a running engine";
    return nullptr;
  }
  [[maybe_unused]] detail::DriverAllocations lookAway;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string(kNoDisplay) + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  StartupClock::Mark("video");
  std::unique_ptr<Window> win(new Window());
  auto& s = *win->m_state;
  s.videoUp = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  s.driver = driver ? driver : "";
  // SDL falls back to its offscreen driver when no display answers; only take it when asked for.
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (IsVirtualDriver(driver) && !(requested && SDL_strcasecmp(requested, driver) == 0)) {
    error = kNoDisplay;
    return nullptr;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int w = config.width > 0 ? config.width : Screen::kDefaultWidth;
  int h = config.height > 0 ? config.height : Screen::kDefaultHeight;
  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // The renderer draws straight into the window's framebuffer when it has a depth buffer and the
  // samples asked for; a window that cannot have them is made without, and the renderer draws
  // into its own framebuffer and copies it over. The pixel format goes with the window, so each
  // try is a window of its own.
  auto make = [&](int samples, int depth) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    s.window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
      error = std::string("cannot create a window: ") + SDL_GetError();
      return false;
    }
    StartupClock::Mark("window");
    s.context = SDL_GL_CreateContext(s.window);
    if (s.context) return true;
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  };
  const int asked = config.antiAliasing > 1 ? config.antiAliasing : 0;
  bool made = make(asked, 24);
  if (!made && asked > 1) {
    Log::Info("Window: no " + std::to_string(asked) + "-sample framebuffer (" + error +
              "); anti-aliasing draws offscreen");
    made = make(0, 24);
  }
  if (!made) made = make(0, 0);
  if (!made) return nullptr;
  SDL_GL_MakeCurrent(s.window, s.context);
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version()) + ")";
    return nullptr;
  }
  StartupClock::Mark("GL context");
  s.fullscreen = config.fullscreen;
  s.windowedWidth = w;
  s.windowedHeight = h;
  if (config.vsync) {
    bool swapOk = SDL_GL_SetSwapInterval(1) == 0;
    // The offscreen driver accepts a swap interval but has no display to wait for.
    s.limiter = !swapOk || IsVirtualDriver(driver);
  } else {
    SDL_GL_SetSwapInterval(0);
  }

  int dw = 0, dh = 0;
  s.DrawableSize(dw, dh);
  Screen::SetSize(dw, dh);
  Screen::SetFullScreenFlag(s.fullscreen);
  s.engine = engine;
  s.renderer = &engine->GetSubsystem<detail::GlRenderer>();
  const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  int windowDepth = 0, windowSamples = 0;
  WindowFramebuffer(windowDepth, windowSamples);
  s.renderer->SetWindowFramebuffer(windowDepth >= 16, windowSamples);
  s.renderer->SetAntiAliasing(AntiAliasingFor(rendererName, config.antiAliasing));
  // A software rasteriser with cores to spare fills the walls while this thread sets up the rest
  // of the frame. On two cores its threads would only share ours (no faster in turn) and hold a
  // second frame's bins (3 MB more at the peak).
  s.renderer->SetEarlyHandOver(IsSoftwareRasteriser(rendererName) && UsableCores() >= 4);
  if (!s.renderer->Init(dw, dh, error)) {
    error = "renderer: " + error;
    s.renderer = nullptr;
    return nullptr;
  }
  StartupClock::Mark("renderer");
  engine->input().AddSource(&s.input);
  auto& keys = engine->GetSubsystem<detail::WindowKeys>();
  keys.window = win.get();
  keys.renderer = s.renderer;
  const int samples = s.renderer->antiAliasing();
  const bool chosen = config.antiAliasing == kAutoAntiAliasing;
  Log::Info("Window " + std::to_string(dw) + "x" + std::to_string(dh) + " on " + s.driver + ", " + rendererName +
            ", anti-aliasing " + (samples > 1 ? std::to_string(samples) + "x" : std::string("off")) +
            (chosen && samples <= 1 && IsSoftwareRasteriser(rendererName) ? " (software renderer)" : "") +
            (s.renderer->drawsIntoWindow() ? ", drawn into the window" : ", drawn offscreen and copied"));
  s.lastFrame = Clock::now();
  s.nextPresent = s.lastFrame;
  return win;
}

bool Window::PumpEvents() {
  auto& s = *m_state;
  detail::GlRenderer* renderer = s.LiveRenderer();
  int dw = 0, dh = 0;
  s.DrawableSize(dw, dh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: s.closed = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          s.DrawableSize(dw, dh);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys let go while another window has the focus never send us their key-up.
          s.input.ReleaseAll();
          if (renderer) s.engine->input().ReleaseAll();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          s.closed = true;
        }
        break;
      default: s.input.HandleEvent(e, dw, dh); break;
    }
  }
  s.DrawableSize(dw, dh);
  s.FollowDrawable(dw, dh);
  return !s.closed && !Application::IsQuitRequested();
}

void Window::Present() {
  auto& s = *m_state;
  if (detail::GlRenderer* r = s.LiveRenderer()) {
    int dw = 0, dh = 0;
    s.DrawableSize(dw, dh);
    r->BlitToWindow(dw, dh);
  }
  SDL_GL_SwapWindow(s.window);
  if (s.limiter) {
    auto now = Clock::now();
    s.nextPresent += kLimiterPeriod;
    if (s.nextPresent < now - kLimiterPeriod)
      s.nextPresent = now;  // fell far behind: start afresh rather than race to catch up
    else
      std::this_thread::sleep_until(s.nextPresent);
  }
}

bool Window::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  detail::GlRenderer* r = m_state->LiveRenderer();
  return r && r->ReadPixels(rgba, width, height);
}

bool Window::SaveScreenshot(const std::string& path) {
  auto& s = *m_state;
  int w = 0, h = 0;
  if (!ReadPixels(s.pixels, w, h)) {
    Log::Error("Screenshot: no frame to save");
    return false;
  }
  // PNG rows run top-down; ours bottom-up.
  std::size_t row = static_cast<std::size_t>(w) * 4;
  s.flipped.resize(s.pixels.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&s.flipped[static_cast<std::size_t>(h - 1 - y) * row],
                &s.pixels[static_cast<std::size_t>(y) * row], row);
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::EnsureDirectory(parent.string());
  if (stbi_write_png(path.c_str(), w, h, 4, s.flipped.data(), static_cast<int>(row)) == 0) {
    Log::Error("Screenshot: cannot write " + path);
    return false;
  }
  Log::Info("Screenshot saved: " + path);
  return true;
}

void Window::SetFullscreen(bool value) {
  auto& s = *m_state;
  if (value == s.fullscreen) return;
  if (value) SDL_GetWindowSize(s.window, &s.windowedWidth, &s.windowedHeight);
  if (SDL_SetWindowFullscreen(s.window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  // Without a window manager to restore it the window keeps the desktop's size: ask for the
  // old size ourselves (a window manager that restores it gets the same size asked twice).
  if (!value) SDL_SetWindowSize(s.window, s.windowedWidth, s.windowedHeight);
  s.fullscreen = value;
  Screen::SetFullScreenFlag(value);
  int dw = 0, dh = 0;
  s.DrawableSize(dw, dh);
  s.FollowDrawable(dw, dh);
}

bool Window::fullscreen() const { return m_state->fullscreen; }

int Window::width() const {
  int w = 0, h = 0;
  m_state->DrawableSize(w, h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  m_state->DrawableSize(w, h);
  return h;
}

float Window::FrameSeconds() {
  auto now = Clock::now();
  float dt = std::chrono::duration<float>(now - m_state->lastFrame).count();
  m_state->lastFrame = now;
  // The first call only starts the clock: what came before it was no frame.
  if (m_state->timing) {
    ++m_state->frames;
    m_state->frameSum += dt;
    m_state->frameWorst = std::max(m_state->frameWorst, static_cast<double>(dt));
    if (detail::GlRenderer* r = m_state->LiveRenderer()) r->ReportFrameTime(dt);
  }
  m_state->timing = true;
  return dt;
}

FrameTimes Window::frameTimes() const {
  const auto& s = *m_state;
  FrameTimes t;
  t.frames = s.frames;
  t.meanMs = s.frames > 0 ? s.frameSum * 1000.0 / s.frames : 0.0;
  t.worstMs = s.frameWorst * 1000.0;
  if (const detail::GlRenderer* r = s.LiveRenderer()) {
    const detail::GlRenderer::FrameTimeWindow w = r->RecentFrameTimes();
    t.recentFrames = w.count;
    t.recentMeanMs = w.mean * 1000.0;
    t.recentWorstMs = w.worst * 1000.0;
  }
  return t;
}

std::string Window::driver() const { return m_state->driver; }

}  // namespace engine
