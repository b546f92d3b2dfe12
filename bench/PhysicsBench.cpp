#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "Median.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/SceneKit.h"
#include "gameplay/HoverCarControl.h"
#include "BulletBaseline.h"

using engine::GameObject;
using engine::Vector3;
using skyfare::bench::BulletAllocationCount;
using skyfare::bench::CityLayout;
using skyfare::bench::Median;

namespace {

constexpr float kStep = 0.02f;
constexpr int kBuildings = 500;
constexpr int kTriggers = 20;
constexpr int kWarmUpSteps = 200;

struct InTurn {
  double ours = 0.0, theirs = 0.0;  // median microseconds per step
};

// Both sides stepped in turn in one loop, each step timed on its own: the medians and their
// ratio come from the same moments of the same run.
template <class Ours, class Theirs>
InTurn StepInTurn(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
  for (int i = 0; i < kWarmUpSteps; ++i) {
    theirs();
    ours();
  }
  std::vector<double> a, b;
  a.reserve(1 << 20);
  b.reserve(1 << 20);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    theirs();
    const auto t2 = Clock::now();
    if (a.size() < a.capacity()) {
      a.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      b.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  return {Median(a), Median(b)};
}

/// Counts the trigger calls the body's object gets, as game code listening would.
struct TriggerCounter : engine::Behaviour {
  int calls = 0;
  void OnTriggerEnter(engine::Collider&) override { ++calls; }
  void OnTriggerStay(engine::Collider&) override { ++calls; }
  void OnTriggerExit(engine::Collider&) override { ++calls; }
};

/// The hover pads of the bike: four rays down, a force at each pad.
struct Hover {
  engine::Rigidbody* body = nullptr;
  std::vector<engine::Transform*> pads;
  float force = 0.0f;
  float height = 0.0f;
  void Apply() const {
    for (engine::Transform* pad : pads) {
      const Vector3 at = pad->position();
      if (auto hit = engine::Physics::Raycast(at, Vector3::Down(), height))
        body->AddForceAtPosition(Vector3::Up() * (force * (1.0f - hit->distance / height)), at);
    }
  }
};

struct HoverPads : engine::Behaviour {
  Hover hover;
  void FixedUpdate() override { hover.Apply(); }
};

/// The same city through the engine: game objects with colliders, a Rigidbody bike.
class WrappedCity {
 public:
  WrappedCity(const CityLayout& city, bool padsAsComponent) {
    engine::EngineConfig config;
    config.frameTime = kStep;  // one fixed step per frame
    engine::Log::SetStderr(false);
    m_engine = std::make_unique<engine::Engine>(config);
    namespace Kit = Vesk::Kit;
    Kit::Prop({.name = "Ground", .position = city.ground.center, .scale = city.ground.size, .visible = false});
    for (const auto& b : city.buildings)
      Kit::Prop({.name = "Building", .position = b.center, .scale = b.size, .visible = false});
    for (const auto& t : city.triggers)
      Kit::Prop({.name = "Zone", .position = t.center, .scale = t.size, .trigger = true, .visible = false});
    GameObject& bike = GameObject::Create("Bike");
    bike.transform().SetPosition(city.bodyStart);
    bike.AddComponent<engine::BoxCollider>().SetSize(city.bodySize);
    auto& rb = bike.AddComponent<engine::Rigidbody>();
    rb.SetMass(city.mass);
    rb.SetDrag(city.drag);
    rb.SetAngularDrag(city.angularDrag);
    counter = &bike.AddComponent<TriggerCounter>();
    hover = Hover{&rb, {}, city.hoverForce, city.hoverHeight};
    for (const Vector3& p : city.hoverPoints) {
      GameObject& pad = GameObject::Create("Pad", &bike.transform());
      pad.transform().SetLocalPosition(p);
      hover.pads.push_back(&pad.transform());
    }
    if (padsAsComponent) bike.AddComponent<HoverPads>().hover = hover;
    world = &m_engine->GetSubsystem<engine::PhysicsWorld>();
    bikeTransform = &bike.transform();
  }
  ~WrappedCity() {
    m_engine.reset();
    engine::Log::SetStderr(true);
  }

  /// The physics step as the engine runs it, without the rest of the frame.
  void Step() {
    hover.Apply();
    world->FixedStep(kStep);
  }
  void Frame() { m_engine->Frame(); }

  engine::PhysicsWorld* world = nullptr;
  engine::Transform* bikeTransform = nullptr;
  TriggerCounter* counter = nullptr;
  Hover hover;

 private:
  std::unique_ptr<engine::Engine> m_engine;
};

template <class F>
void ReportAllocations(benchmark::State& state, F&& run) {
  skyfare::bench::CountBulletAllocations();
  const std::uint64_t news = skyfare::bench::AllocationCount();
  const std::uint64_t bullet = BulletAllocationCount();
  run();
  const auto n = static_cast<double>(state.iterations());
  state.counters["allocs/step"] = static_cast<double>(skyfare::bench::AllocationCount() - news) / n;
  state.counters["bullet allocs/step"] = static_cast<double>(BulletAllocationCount() - bullet) / n;
}

void BM_BulletCityStep(benchmark::State& state) {
  const int triggers = static_cast<int>(state.range(0));
  skyfare::bench::CountBulletAllocations();
  skyfare::bench::BulletBaseline raw(skyfare::bench::MakeCity(kBuildings, triggers));
  for (int i = 0; i < kWarmUpSteps; ++i) raw.Step(kStep);
  ReportAllocations(state, [&] {
    for (auto _ : state) raw.Step(kStep);
  });
  state.counters["height"] = raw.bodyPosition().y;
  state.counters["overlaps"] = raw.triggerOverlaps();
}
BENCHMARK(BM_BulletCityStep)->Arg(0)->Arg(kTriggers)->ArgName("triggers");

void BM_PhysicsWorldCityStep(benchmark::State& state) {
  const int triggers = static_cast<int>(state.range(0));
  skyfare::bench::CountBulletAllocations();
  WrappedCity city(skyfare::bench::MakeCity(kBuildings, triggers), false);
  for (int i = 0; i < kWarmUpSteps; ++i) city.Step();
  ReportAllocations(state, [&] {
    for (auto _ : state) city.Step();
  });
  state.counters["height"] = city.bikeTransform->position().y;
  state.counters["trigger calls/step"] =
      static_cast<double>(city.counter->calls) / (state.iterations() + kWarmUpSteps);
}
BENCHMARK(BM_PhysicsWorldCityStep)->Arg(0)->Arg(kTriggers)->ArgName("triggers");

// Both worlds stepped in turn in one loop.
void BM_PhysicsWorldVsBullet(benchmark::State& state) {
  const int triggers = static_cast<int>(state.range(0));
  skyfare::bench::CountBulletAllocations();
  const CityLayout layout = skyfare::bench::MakeCity(kBuildings, triggers);
  skyfare::bench::BulletBaseline raw(layout);
  WrappedCity city(layout, false);
  const InTurn t = StepInTurn(state, [&] { city.Step(); }, [&] { raw.Step(kStep); });
  const double w = t.ours;
  const double b = t.theirs;
  state.counters["wrapper us"] = w;
  state.counters["bullet us"] = b;
  state.counters["ratio"] = w / b;
  state.counters["height diff"] = city.bikeTransform->position().y - raw.bodyPosition().y;
}
BENCHMARK(BM_PhysicsWorldVsBullet)->Arg(0)->Arg(kTriggers)->ArgName("triggers");

// A whole engine frame of the same city: the step above plus the frame loop around it.
void BM_EngineFrameCity(benchmark::State& state) {
  skyfare::bench::CountBulletAllocations();
  WrappedCity city(skyfare::bench::MakeCity(kBuildings, kTriggers), true);
  for (int i = 0; i < kWarmUpSteps; ++i) city.Frame();
  ReportAllocations(state, [&] {
    for (auto _ : state) city.Frame();
  });
  state.counters["height"] = city.bikeTransform->position().y;
}
BENCHMARK(BM_EngineFrameCity);

// Hover rays onto roofs beside the same rays onto the street, in one world and one loop: the
// street rays hit the ground plane, the roof rays hit boxes.
void BM_RaycastBoxVsPlane(benchmark::State& state) {
  constexpr int kRays = 256;
  constexpr float kLength = 2.0f;
  CityLayout layout = skyfare::bench::MakeCity(kBuildings, 0);
  layout.bodyStart = {-50.0f, 1.0f, -50.0f};  // out of the way of the street rays
  WrappedCity city(layout, false);
  // Steps let the broadphase settle its tree as it does in play.
  for (int i = 0; i < kWarmUpSteps; ++i) city.Step();
  std::vector<Vector3> roofs, streets;
  for (int i = 0; i < kRays; ++i) {
    const auto& b = layout.buildings[static_cast<std::size_t>(i * 7) % layout.buildings.size()];
    const float dx = static_cast<float>(i % 5 - 2) * 0.7f;
    const float dz = static_cast<float>(i % 3 - 1) * 0.9f;
    const float above = 0.2f + 1.5f * static_cast<float>(i % 11) / 10.0f;
    roofs.push_back(b.center + Vector3(dx, b.size.y * 0.5f + above, dz));
    streets.push_back(Vector3(b.center.x + 6.0f + dx * 0.5f, above, b.center.z + 6.0f + dz * 0.5f));
  }
  using Clock = std::chrono::steady_clock;
  double boxTime = 0.0, planeTime = 0.0, boxSum = 0.0, planeSum = 0.0;
  int boxHits = 0, planeHits = 0;
  engine::RaycastHit hit;
  const std::uint64_t news = skyfare::bench::AllocationCount();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const Vector3& at : roofs)
      if (engine::Physics::Raycast(at, Vector3::Down(), hit, kLength)) {
        ++boxHits;
        boxSum += hit.distance;
      }
    const auto t1 = Clock::now();
    for (const Vector3& at : streets)
      if (engine::Physics::Raycast(at, Vector3::Down(), hit, kLength)) {
        ++planeHits;
        planeSum += hit.distance;
      }
    const auto t2 = Clock::now();
    boxTime += std::chrono::duration<double, std::micro>(t1 - t0).count();
    planeTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double rays = static_cast<double>(state.iterations()) * kRays;
  state.counters["box us/ray"] = boxTime / rays;
  state.counters["plane us/ray"] = planeTime / rays;
  state.counters["box/plane"] = boxTime / planeTime;
  state.counters["box hits"] = boxHits / rays;
  state.counters["plane hits"] = planeHits / rays;
  benchmark::DoNotOptimize(boxSum + planeSum);
  state.counters["allocs/ray"] = static_cast<double>(skyfare::bench::AllocationCount() - news) / (2 * rays);
}
BENCHMARK(BM_RaycastBoxVsPlane);

// ---- the gameplay scene's own colliders ---------------------------------------------------

/// Level 15's scene with the bike standing at its start, past the briefing and the countdown.
struct GameplayScene {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* physics = nullptr;
  Vesk::HoverCarControl* hover = nullptr;
  engine::Rigidbody* body = nullptr;

  GameplayScene() {
    engine::Log::SetStderr(false);
    engine::EngineConfig config;
    config.frameTime = 1.0f / 60.0f;
    engine = std::make_unique<engine::Engine>(config);
    engine::Store::SetInt(Vesk::Keys::CurrentLevel, 15);
    Vesk::RegisterGamePlayScene();
    engine->LoadSceneNow(Vesk::Scenes::GamePlay);
    engine->RunFrames(600);
    physics = &engine->GetSubsystem<engine::PhysicsWorld>();
    for (Vesk::HoverCarControl* h : engine::FindObjectsOfType<Vesk::HoverCarControl>())
      if (h->isActiveAndEnabled()) hover = h;
    body = hover->m_body.get();
  }
  ~GameplayScene() {
    engine.reset();
    engine::Log::SetStderr(true);
  }

  /// The bike's hover rays and forces, then the physics step, as a fixed step of the game runs them.
  void Step() {
    hover->FixedUpdate();
    physics->FixedStep(kStep);
  }

  /// The same colliders for the raw world: every active static box collider (the city, its
  /// posts, the level's triggers) where the engine has it, and the bike as the box around its
  /// own solid colliders with its four hover points, mass and drag. `others` counts colliders
  /// of other shapes, left out.
  CityLayout Layout(int& others) const {
    CityLayout city;
    city.buildings.clear();
    others = 0;
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    const engine::Transform& bike = body->transform();
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      auto* box = dynamic_cast<engine::BoxCollider*>(c);
      if (!box) {
        ++others;
        continue;
      }
      const engine::Transform& t = box->transform();
      CityLayout::Box b{t.TransformPoint(box->center()), Vector3::Scale(box->size(), t.lossyScale()), t.rotation()};
      if (c->attachedRigidbody() == body) {
        if (c->isTrigger()) continue;
        for (float sx : {-0.5f, 0.5f})
          for (float sy : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
              const Vector3 corner = bike.InverseTransformPoint(
                  t.TransformPoint(box->center() + Vector3::Scale(box->size(), Vector3(sx, sy, sz))));
              low = Vector3::Min(low, corner);
              high = Vector3::Max(high, corner);
            }
        continue;
      }
      if (c->attachedRigidbody()) {
        ++others;
        continue;
      }
      (c->isTrigger() ? city.triggers : city.buildings).push_back(b);
    }
    city.ground = city.buildings.front();
    city.buildings.erase(city.buildings.begin());
    city.bodyStart = bike.position();
    city.bodyRotation = bike.rotation();
    city.bodySize = high - low;
    city.mass = body->mass();
    city.drag = body->drag();
    city.angularDrag = body->angularDrag();
    for (std::size_t i = 0; i < city.hoverPoints.size() && i < hover->HoverPointsGameObjects.size(); ++i)
      if (engine::GameObject* p = hover->HoverPointsGameObjects[i].get())
        city.hoverPoints[i] = bike.InverseTransformPoint(p->transform().position());
    city.hoverHeight = hover->m_StabilizedHoverHeight;
    city.hoverForce = city.mass * 9.81f / 4.0f * 2.0f;  // weight held at half the ray's length
    return city;
  }
};

// The gameplay scene's step beside the same colliders in a plain Bullet world (Bullet's own
// discrete world, rays and trigger scan), stepped in turn in one loop, each step timed alone.
void BM_GameplaySceneStepVsBullet(benchmark::State& state) {
  skyfare::bench::CountBulletAllocations();
  GameplayScene scene;
  int others = 0;
  const CityLayout layout = scene.Layout(others);
  skyfare::bench::BulletBaseline raw(layout);
  const InTurn t = StepInTurn(state, [&] { scene.Step(); }, [&] { raw.Step(kStep); });
  const double w = t.ours;
  const double b = t.theirs;
  state.counters["engine us"] = w;
  state.counters["bullet us"] = b;
  state.counters["ratio"] = w / b;
  state.counters["boxes"] = static_cast<double>(layout.buildings.size() + 1);
  state.counters["triggers"] = static_cast<double>(layout.triggers.size());
  state.counters["other colliders"] = others;
  // Both bikes hover where they started: the same work on both sides.
  state.counters["engine height"] = scene.body->transform().position().y - layout.bodyStart.y;
  state.counters["bullet height"] = raw.bodyPosition().y - layout.bodyStart.y;
}
BENCHMARK(BM_GameplaySceneStepVsBullet);

}  // namespace
