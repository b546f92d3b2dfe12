#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "Median.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "game/autopilot/LevelAutopilot.h"
#include "game/scenes/GamePlayScene.h"
#include "game/camera/FollowCamera.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace {

using skyfare::bench::Median;

constexpr float kStep = 0.02f;

/// The test-drive scene, run until the bike hovers steadily.
struct TestDrive {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* physics = nullptr;
  Vesk::HoverCarControl* hover = nullptr;
  Vesk::ControlPanel* panel = nullptr;
  Vesk::BikeRecovery* recovery = nullptr;
  Vesk::HelicopterController* heli = nullptr;
  engine::Rigidbody* body = nullptr;

  TestDrive() {
    engine::Log::SetStderr(false);
    engine::EngineConfig config;
    config.frameTime = 1.0f / 64.0f;
    engine = std::make_unique<engine::Engine>(config);
    Vesk::BuildTestDriveScene();
    engine->RunFrames(256);
    physics = &engine->GetSubsystem<engine::PhysicsWorld>();
    hover = engine::FindObjectOfType<Vesk::HoverCarControl>();
    panel = hover->GetComponent<Vesk::ControlPanel>();
    body = hover->GetComponent<engine::Rigidbody>();
    recovery = hover->GetComponent<Vesk::BikeRecovery>();
    heli = hover->GetComponent<Vesk::HelicopterController>();
  }
  ~TestDrive() {
    engine.reset();
    engine::Log::SetStderr(true);
  }
};

// One physics step of the bike in ground mode: the control panel's report, four hover rays
// with their forces, then the wrapper's Bullet step of the whole scene.
void BM_BikeGroundStep(benchmark::State& state) {
  TestDrive scene;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = skyfare::bench::AllocationCount();
    scene.panel->FixedUpdate();
    scene.hover->FixedUpdate();
    scene.physics->FixedStep(kStep);
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["height"] = scene.body->transform().position().y;
}
BENCHMARK(BM_BikeGroundStep);

// Baseline: the same scene's step with the bike held up by one force at its centre of mass
// instead of its rays.
void BM_SceneStepBaseline(benchmark::State& state) {
  TestDrive scene;
  const engine::Vector3 weight = engine::Vector3::Up() * (scene.body->mass() * 9.81f);
  for (auto _ : state) {
    scene.body->AddForce(weight);
    scene.physics->FixedStep(kStep);
  }
}
BENCHMARK(BM_SceneStepBaseline);

// The four hover rays alone.
void BM_HoverRays(benchmark::State& state) {
  TestDrive scene;
  for (auto _ : state) {
    for (const auto& point : scene.hover->HoverPointsGameObjects)
      benchmark::DoNotOptimize(
          engine::Physics::Raycast(point->transform().position(), engine::Vector3::Down(),
                                   scene.hover->m_StabilizedHoverHeight, scene.hover->m_layerMask));
  }
}
BENCHMARK(BM_HoverRays);

// The bike's whole physics step as the scene runs it, in each mode: recovery's watch, the
// panel's report, the enabled controller (four hover rays and their forces, or the flight
// model holding its engine force), then the step of the whole scene. The baseline is
// BM_SceneStepBaseline: the same scene's step with the bike held up by one force.
void BM_BikeStep(benchmark::State& state) {
  TestDrive scene;
  const bool flying = state.range(0) != 0;
  if (flying) {
    engine::FindObjectOfType<Vesk::ControlSwitcher>()->SwitchControl();
    scene.heli->SetEngineForce(12.0f);  // a slow climb: in the air, away from contacts
    scene.engine->RunFrames(64);
  }
  engine::Behaviour* controller = flying ? static_cast<engine::Behaviour*>(scene.heli) : scene.hover;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = skyfare::bench::AllocationCount();
    scene.recovery->FixedUpdate();
    scene.panel->FixedUpdate();
    controller->FixedUpdate();
    scene.physics->FixedStep(kStep);
    allocs += skyfare::bench::AllocationCount() - before;
  }
  state.SetLabel(flying ? "flight" : "ground");
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BikeStep)->Arg(0)->Arg(1)->ArgName("flying");

// A frame of the follow camera beside the bike: its sphere cast from the bike and placement.
// The baseline is one ray of the boom's length from the same place.
void BM_FollowCameraFrame(benchmark::State& state) {
  TestDrive scene;
  auto* follow = engine::FindObjectOfType<Vesk::FollowCamera>();
  for (auto _ : state) follow->LateUpdate();
  state.counters["boom"] = follow->boomLength();
  state.counters["elevation"] = follow->boomElevation();
}
BENCHMARK(BM_FollowCameraFrame);

void BM_FollowCameraRayBaseline(benchmark::State& state) {
  TestDrive scene;
  const engine::Vector3 boom = engine::Vector3(0.0f, 2.8f, -7.0f);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        engine::Physics::Raycast(scene.body->transform().position(), boom, boom.magnitude()));
}
BENCHMARK(BM_FollowCameraRayBaseline);

// ---- the busiest level, played through ----------------------------------------------------

constexpr float kGameFrame = 1.0f / 60.0f;  // the game's own frame, as --headless --autopilot runs

/// Frames of one scene, each timed: `frames` of them, or until the game asks to quit.
struct TimedFrames {
  std::vector<double> us;
  double wallSeconds = 0.0;
  double simulatedSeconds = 0.0;
};

template <class Build>
void RunTimed(Build&& build, long maxFrames, TimedFrames& out) {
  using Clock = std::chrono::steady_clock;
  engine::EngineConfig config;
  config.frameTime = kGameFrame;
  engine::Engine engine(config);
  build(engine);
  engine::Application::ResetQuit();
  out.us.clear();
  for (long f = 0; f < maxFrames && !engine::Application::IsQuitRequested(); ++f) {
    const auto t0 = Clock::now();
    engine.Frame();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    out.us.push_back(us);
    out.wallSeconds += us * 1e-6;
  }
  out.simulatedSeconds = static_cast<double>(out.us.size()) * kGameFrame;
  engine::Application::ResetQuit();
}

// Level 15 under the autopilot from its load to its end (logic, physics, sequences, audio, UI
// update; nothing drawn), each frame timed; then, in the same iteration, as many frames of the
// test drive (one bike in a small scene) as the baseline. `x_realtime` is simulated seconds per
// wall second over the whole level.
void BM_GameplayLevel15UnderAutopilot(benchmark::State& state) {
  engine::Log::SetStderr(false);
  TimedFrames level, drive;
  level.us.reserve(1 << 15);
  drive.us.reserve(1 << 15);
  std::vector<double> levelUs, driveUs;
  double levelWall = 0.0, levelSimulated = 0.0;
  int won = 0;
  for (auto _ : state) {
    RunTimed(
        [](engine::Engine& e) {
          engine::Store::SetInt(Vesk::Keys::CurrentLevel, 15);
          Vesk::LevelAutopilot::Enable(true);
          Vesk::RegisterGamePlayScene();
          e.LoadSceneNow(Vesk::Scenes::GamePlay);
        },
        static_cast<long>(400.0f / kGameFrame), level);
    won += Vesk::LevelAutopilot::ExitCode() == 0 ? 1 : 0;
    Vesk::LevelAutopilot::Enable(false);
    RunTimed([](engine::Engine&) { Vesk::BuildTestDriveScene(); }, static_cast<long>(level.us.size()), drive);
    state.SetIterationTime(level.wallSeconds);
    levelUs.insert(levelUs.end(), level.us.begin(), level.us.end());
    driveUs.insert(driveUs.end(), drive.us.begin(), drive.us.end());
    levelWall += level.wallSeconds;
    levelSimulated += level.simulatedSeconds;
    level.wallSeconds = drive.wallSeconds = 0.0;
  }
  const double frames = static_cast<double>(levelUs.size()) / static_cast<double>(state.iterations());
  const double levelMedian = Median(levelUs);
  const double driveMedian = Median(driveUs);
  state.counters["frame_us"] = levelMedian;
  state.counters["testdrive_us"] = driveMedian;
  state.counters["x_testdrive"] = levelMedian / driveMedian;
  state.counters["x_realtime"] = levelSimulated / levelWall;
  state.counters["x_realtime_median"] = kGameFrame / (levelMedian * 1e-6);
  state.counters["frames"] = frames;
  state.counters["won"] = won / static_cast<double>(state.iterations());
  engine::Log::SetStderr(true);
}
BENCHMARK(BM_GameplayLevel15UnderAutopilot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
