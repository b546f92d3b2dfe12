#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/math/Vector3.h"
#include "game/city/RoadGraph.h"

namespace Vesk {

class CityPlan;

/// A driver for demos and tests that rides the vehicle the way a player does: it only moves the
/// throttle and steering axes of its own input source (no teleports, no forces). It plans over
/// the city's road graph to wherever `target` says, follows the streets, slows for corners and
/// stops at the kerb beside the target.
class Autopilot final : public engine::Behaviour {
 public:
  std::shared_ptr<const CityPlan> city;
  engine::Ref<engine::GameObject> vehicle;
  /// Where to go now, on a pavement or a road; nothing: wait where it is.
  std::function<std::optional<engine::Vector3>()> target;

  /// m/s on a straight; through a corner; and the vehicle's top speed, for the throttle's feed.
  float cruiseSpeed = 19.0f;
  float cornerSpeed = 7.5f;
  float topSpeed = 20.0f;
  /// How hard it brakes before corners and stops, m/s².
  float braking = 7.0f;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The waypoints of the current plan, on the road, for tests and debugging.
  const std::vector<engine::Vector3>& plan() const { return m_waypoints; }
  bool arrived() const { return m_arrived; }
  /// Times it planned a route (a new target, or a replan after straying).
  int plans() const { return m_plans; }

 private:
  void Plan(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 goal);
  void Drive(engine::Vector3 position, engine::Vector3 forward, float speed);
  void Steer(float throttle, float steer);
  float CornerAhead(std::size_t index) const;

  engine::ScriptedInput m_input;
  bool m_attached = false;
  std::vector<engine::Vector3> m_waypoints;
  std::vector<int> m_route;
  std::vector<int> m_candidate;
  RoadGraph::PathScratch m_pathScratch;
  std::size_t m_next = 0;
  std::optional<engine::Vector3> m_goal;
  bool m_arrived = false;
  int m_plans = 0;
};

}  // namespace Vesk
