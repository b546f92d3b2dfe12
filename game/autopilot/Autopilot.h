#pragma once

#include <cstdint>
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
/// throttle and steering axes and holds the player's keys on its own input source (no teleports,
/// no forces). It plans over the city's road graph to wherever `target` says, follows the
/// streets, slows for corners and stops at the kerb beside the target. A leg to or from a roof,
/// or one where the road goes far round (the river's few bridges), it flies: K to take off, Space
/// and C to climb over the roofs on the leg's line, W and the turn keys across, back stick to
/// stop over the target, down, and K again to land at hover height.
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

  /// A flight cruises `kClearance` over the highest thing under its line, and no higher than
  /// `kCeiling`, where the flight model's lift has faded to a quarter: a leg to or from a roof
  /// whose line is higher than that cannot be flown (levels must not ask for one).
  static constexpr float kClearance = 14.0f;
  static constexpr float kCeiling = 75.0f;
  /// The top of the highest solid thing under the straight line from `from` to `to` and a strip
  /// either side of it, in metres.
  static float HighestUnder(const CityPlan& city, engine::Vector3 from, engine::Vector3 to);

  /// Flight legs taken since the start.
  int flights() const { return m_flights; }
  bool flying() const { return m_air != Air::None; }
  /// Phase of the flight leg, for the trace: "road", "take-off", "climb", "cruise", "descend".
  const char* phase() const;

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
  enum class Air : std::uint8_t { None, TakeOff, Climb, Cruise, Descend };

  void Plan(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 goal);
  /// Whether the leg from `from` to `landing` is flown, and at what height, given the road's
  /// length for it; sets the flight's plan when it is.
  bool PlanFlight(engine::Vector3 from, engine::Vector3 landing, float roadLength);
  void Fly(engine::GameObject& vehicle);
  void Keys(bool up, bool down, bool forward, bool back, bool left, bool right);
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
  Air m_air = Air::None;
  engine::Vector3 m_landing;
  float m_landingGround = 0.0f;
  float m_cruiseY = 0.0f;
  float m_departY = 0.0f;
  float m_approachY = 0.0f;
  engine::Vector3 m_departure;
  float m_switchWait = 0.0f;
  int m_presses = 0;
  bool m_landedAtGoal = false;
  int m_flights = 0;
};

}  // namespace Vesk
