#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/FollowCamera.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/BikeRecovery.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace {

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

}  // namespace
