#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace skyfare::bench {

/// The benchmark's scene: a static city of boxes on a ground slab (a box with its top at y = 0,
/// as the game's streets are), some trigger volumes and one hovering body with four downward rays.
struct CityLayout {
  struct Box {
    engine::Vector3 center;
    engine::Vector3 size;
    engine::Quaternion rotation = engine::Quaternion::Identity();
  };
  Box ground;
  std::vector<Box> buildings;
  std::vector<Box> triggers;
  engine::Vector3 bodyStart;
  engine::Quaternion bodyRotation = engine::Quaternion::Identity();
  engine::Vector3 bodySize{1.0f, 0.4f, 2.0f};
  float mass = 70.0f;
  float drag = 3.0f;
  float angularDrag = 4.0f;
  std::array<engine::Vector3, 4> hoverPoints{};  // in the body's frame
  float hoverForce = 400.0f;                     // per point, at distance 0
  float hoverHeight = 2.0f;                      // ray length; the force falls to 0 there
};

/// `buildings` boxes on a grid with streets between them; `triggers` trigger boxes, two of
/// which hold the body's start.
CityLayout MakeCity(int buildings, int triggers);

/// The same scene and the same per-step work in Bullet alone, for the benchmark to measure the
/// engine's wrapper against. Bullet stays behind this header: the benchmarks see no Bullet type.
class BulletBaseline {
 public:
  explicit BulletBaseline(const CityLayout& layout);
  ~BulletBaseline();
  BulletBaseline(const BulletBaseline&) = delete;
  BulletBaseline& operator=(const BulletBaseline&) = delete;

  /// Four rays, four forces, one step of dt, drag, and a scan of the trigger pairs.
  void Step(float dt);
  engine::Vector3 bodyPosition() const;
  int triggerOverlaps() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

/// Counts Bullet's own heap allocations from the first call on (process-wide).
void CountBulletAllocations();
std::uint64_t BulletAllocationCount();

}  // namespace skyfare::bench
