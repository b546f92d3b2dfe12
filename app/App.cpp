#include "App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "PlaceholderScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StartupClock.h"
#include "engine/core/Store.h"
#include "engine/text/Text.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameNames.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/scenes/CityScene.h"
#include "game/scenes/ConsentScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/MenuSampleScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PanelsPreviewScene.h"
#include "game/scenes/RouteScene.h"
#include "game/scenes/TestDriveScene.h"

namespace skyfare {

namespace {

using namespace engine;

constexpr float kFrameTime = 1.0f / 60.0f;
// The headless run without a script: a few seconds of the scene, with one click on its button.
constexpr float kHeadlessSeconds = 3.0f;
constexpr float kHeadlessClickAt = 1.0f;
// Longer than any level with its video's extra minute.
constexpr float kAutopilotMaxSeconds = 1800.0f;
constexpr const char* kGameplayScene = "GamePlay";
constexpr const char* kCurrentLevelKey = "CurrentLevel";


bool InBuild(const Engine& engine, std::string_view name, std::string& known) {
  bool found = false;
  for (int i = 0; i < engine.BuildCount(); ++i) {
    const std::string n = engine.BuildName(i);
    known += (known.empty() ? "" : ", ") + n;
    if (EqualsIgnoreCase(n, name)) found = true;
  }
  return found;
}

// Opens the scene the options ask for; false (with the reason printed) for an unknown name.
bool OpenFirstScene(Engine& engine, const AppOptions& o) {
  std::string known;
  if (o.level > 0) {
    if (InBuild(engine, kGameplayScene, known)) {
      Store::SetInt(kCurrentLevelKey, o.level);
      if (o.scene.empty()) {
        engine.LoadSceneNow(kGameplayScene);
        return true;
      }
    } else {
      std::printf("--level %d: there is no %s scene yet; opening the placeholder\n", o.level, kGameplayScene);
    }
  }
  if (o.scene.empty() && o.autopilot && o.script.empty() && InBuild(engine, kGameplayScene, known)) {
    engine.LoadSceneNow(kGameplayScene);  // the saved current level
    return true;
  }
  if (o.scene.empty()) {
    engine.LoadFirstScene();
    return true;
  }
  try {
    engine.LoadSceneNow(o.scene);
  } catch (const std::invalid_argument&) {
    known.clear();
    InBuild(engine, "", known);
    std::fprintf(stderr, "skyfare: --scene: no scene named '%s' (build list: %s)\n", o.scene.c_str(),
                 known.c_str());
    return false;
  }
  return true;
}

void DescribeScene(const Engine& engine) {
  std::size_t active = 0;
  std::string names;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    ++active;
    if (!go.transform().parent()) names += (names.empty() ? "" : ", ") + go.name;
  });
  std::printf("scene '%s': %zu objects (%zu active); roots: %s\n", engine.activeScene().name.c_str(),
              engine.ObjectCount(), active, names.c_str());
}

Button* FindButton(std::string_view name) {
  if (UiSystem* ui = UiSystem::Find())
    for (Selectable* s : ui->selectables())
      if (auto* b = dynamic_cast<Button*>(s); b && b->gameObject().name == name) return b;
  return nullptr;
}

// The default headless run: some seconds of the scene and one click on its button, told on stdout.
int RunDemo(Engine& engine, int frames) {
  ScriptedInput input;
  engine.input().AddSource(&input);
  const bool timed = frames == 0;
  const int total = timed ? static_cast<int>(std::lround(kHeadlessSeconds / kFrameTime)) : frames;
  const int clickFrame = timed ? static_cast<int>(kHeadlessClickAt / kFrameTime) : -1;
  for (int f = 0; f < total && !Application::IsQuitRequested(); ++f) {
    if (f == clickFrame) {
      if (Button* b = FindButton(kPlaceholderButton)) {
        UiSystem::Get().Layout(Screen::width(), Screen::height());
        input.Click(b->screenRect().center());
      }
    }
    engine.Frame();
  }
  engine.input().RemoveSource(&input);

  const TimeState& t = engine.time();
  std::printf("headless run: %llu frames, %.2f s of virtual time\n",
              static_cast<unsigned long long>(t.frameCount), t.unscaledTime);
  DescribeScene(engine);
  const UiSystem* ui = UiSystem::Find();
  std::printf("clicks delivered: %llu\n", static_cast<unsigned long long>(ui ? ui->clickCount() : 0));
  if (GameObject* label = GameObject::Find(kPlaceholderLabel))
    if (const Text* text = label->GetComponent<Text>()) std::printf("label: \"%s\"\n", text->text.c_str());
  if (const AudioSystem* audio = AudioSystem::Find())
    std::printf("audio: %zu sources, %llu samples mixed without a device\n", audio->Sources().size(),
                static_cast<unsigned long long>(audio->stats().samplesMixed));
  return 0;
}

// The autopilot's run: frames until it has decided the level and quit, within a cap far past any
// level's time, so a stuck run ends too.
int RunAutopilot(Engine& engine, int frames) {
  const long cap = frames > 0 ? frames : static_cast<long>(kAutopilotMaxSeconds / kFrameTime);
  long f = 0;
  for (; f < cap && !Application::IsQuitRequested(); ++f) engine.Frame();
  if (f >= cap) std::printf("autopilot: stopped after %ld frames without a result\n", f);
  return Vesk::LevelAutopilot::ExitCode();
}

int RunHeadless(Engine& engine, const AppOptions& o) {
  if (o.script.empty() && o.autopilot) return RunAutopilot(engine, o.frames);
  if (o.script.empty()) return RunDemo(engine, o.frames);
  ScriptRunner runner(engine);
  if (!runner.LoadFile(o.script)) {
    std::fprintf(stderr, "skyfare: %s\n", runner.message().c_str());
    return 2;
  }
  runner.RunToEnd();
  return runner.exitCode();
}

int RunWindow(Engine& engine, const AppOptions& o) {
  WindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.fullscreen = o.fullscreen;
  config.antiAliasing = o.antiAliasing;
  config.vsync = o.vsync;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(config, error);
  if (!window) {
    std::fprintf(stderr, "skyfare: cannot open a window: %s\n", error.c_str());
    if (error.find("--headless") == std::string::npos)
      std::fprintf(stderr, "skyfare: run with --headless to play without a window\n");
    return 1;
  }
  // The sound card is looked for while the first frames are drawn. SDL's audio thread must be
  // done before the window's end takes SDL's video down, so the device goes with the window.
  AudioSystem::Get().OpenDeviceInBackground();
  StartupClock::Mark("audio thread");
  struct CloseAudio {
    ~CloseAudio() {
      if (AudioSystem* audio = AudioSystem::Find()) audio->CloseDevice();
    }
  } closeAudio;

  std::unique_ptr<ScriptRunner> runner;
  if (!o.script.empty()) {
    ScriptRunnerOptions ro;
    Window* w = window.get();
    ro.screenshot = [w](const std::string& path) { return w->SaveScreenshot(path); };
    runner = std::make_unique<ScriptRunner>(engine, ro);
    if (!runner->LoadFile(o.script)) {
      std::fprintf(stderr, "skyfare: %s\n", runner->message().c_str());
      return 2;
    }
  }

  int frames = 0;
  bool shown = false;
  window->FrameSeconds();
  while (true) {
    if (runner && runner->Advance() != ScriptRunner::Status::Running) break;
    if (!window->PumpEvents()) {
      if (runner) runner->Abandon("the window closed or the game quit before the script ended");
      break;
    }
    engine.Frame(window->FrameSeconds());
    if (!shown) StartupClock::Mark("first frame");
    window->Present();
    if (!shown) {
      shown = true;
      StartupClock::Mark("present");
      char line[64];
      std::snprintf(line, sizeof(line), "First frame shown %.1f ms after start", StartupClock::Milliseconds());
      Log::Info(line);
      Log::Info("Start-up steps: " + StartupClock::TakeSummary());
    }
    if (o.frames > 0 && ++frames >= o.frames) {
      // Checks after the last frame still run; a script that wants more frames did not finish.
      if (runner && runner->Advance() == ScriptRunner::Status::Running)
        runner->Abandon("the run stopped after --frames " + std::to_string(o.frames) +
                        " before the script ended");
      break;
    }
  }
  if (!o.screenshot.empty()) {
    if (!window->SaveScreenshot(o.screenshot)) return 1;
    std::printf("screenshot: %s (%d frames, %dx%d)\n", o.screenshot.c_str(), frames, window->width(),
                window->height());
  }
  if (runner) return runner->exitCode();
  return o.autopilot ? Vesk::LevelAutopilot::ExitCode() : 0;
}

}  // namespace

void RegisterScenes(Engine& engine) {
  // The build list: the consent screen first, which moves on to the menu by build index, then the
  // level scene the menu loads by name.
  engine.AddToBuild(std::string(Vesk::Scenes::Consent), Vesk::BuildConsentScene);
  engine.AddToBuild(std::string(Vesk::Scenes::Menu), Vesk::BuildMenuScene);
  Vesk::RegisterGamePlayScene();
  // Reachable with --scene only; the build list stays as it is.
  engine.AddExtraScene(kPlaceholderScene, BuildPlaceholderScene);
  Vesk::RegisterTestDriveScene();
  Vesk::RegisterCityScene();
  Vesk::RegisterMenuSampleScene();
  Vesk::RegisterRouteScene();
  Vesk::RegisterPanelsPreviewScene();
}

std::string SceneHelp() {
  EngineConfig config;  // in memory: listing the scenes touches no file
  Engine engine(config);
  RegisterScenes(engine);
  std::string text = "Scenes (--scene NAME; the first opens by default):\n ";
  int column = 1;
  for (const std::string& name : engine.SceneNames()) {
    if (column + 1 + static_cast<int>(name.size()) > 78) {
      text += "\n ";
      column = 1;
    }
    text += " " + name;
    column += 1 + static_cast<int>(name.size());
  }
  return text + "\n";
}

int RunApp(const AppOptions& o) {
  StartupClock::Mark("main");
  if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
  if (Paths::EnsureDirectory(Paths::StateDir())) Log::StartRunFile(Paths::LogFile());
  EngineConfig config;
  config.virtualClock = o.headless;
  config.frameTime = kFrameTime;
  if (Paths::EnsureDirectory(Paths::DataDir())) {
    config.storePath = Paths::StoreFile();
  } else {
    Log::Warning("Cannot create " + Paths::DataDir() + "; progress is kept in memory only");
  }
  // Design events of this run; earlier runs are kept beside it like the log's.
  Analytics::OpenFile(Paths::AnalyticsFile());
  StartupClock::Mark("log files");

  // A headless run has nobody at a browser: the address is logged instead of opened.
  if (o.headless) Application::SetUrlOpener([](const std::string& url) { Log::Info("Headless: would open " + url); });

  int code = 0;
  {
    Engine engine(config);
    // The ads SDK stand-in is present from the start, as the platform's SDK would be.
    Advertising::Get();
    RegisterScenes(engine);
    StartupClock::Mark("engine");
    // With a script the script decides when the run ends; the autopilot plays every level it meets.
    Vesk::LevelAutopilot::Enable(o.autopilot, o.script.empty());
    if (!OpenFirstScene(engine, o)) {
      code = 2;
    } else {
      StartupClock::Mark("scene");
      try {
        code = o.headless ? RunHeadless(engine, o) : RunWindow(engine, o);
      } catch (const std::exception& e) {
        Log::Error(std::string("Fatal: ") + e.what());
        code = 1;
      }
    }
  }
  // The whole run's high-water mark, of this process alone: `time -v xvfb-run ...` reports the
  // largest of its children, and that may be the X server.
  char peak[48];
  std::snprintf(peak, sizeof(peak), "Peak memory: %.0f MB", Application::PeakResidentMegabytes());
  Log::Info(peak);
  Log::SetFile("");
  return code;
}

}  // namespace skyfare
