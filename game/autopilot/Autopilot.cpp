#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityPlan.h"

namespace Vesk {

namespace {

using engine::Vector3;

constexpr float kReach = 7.0f;        // m: a waypoint counts as passed this close
constexpr float kArrive = 2.5f;       // m: at the goal
constexpr float kStray = 40.0f;       // m off the plan: plan again
constexpr float kFromKerbStop = 3.2f;  // m from the stop into the road, inside its trigger
constexpr float kOffCentre = 2.5f;     // m from the street's middle: merge back first
constexpr float kMergeAhead = 10.0f;   // m ahead of the vehicle, where it merges

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

float SignedAngle(Vector3 from, Vector3 to) {
  const float cross = from.z * to.x - from.x * to.z;  // + when `to` is clockwise seen from above
  const float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) * engine::Mathf::kRad2Deg;
}

// The closest point of segment ab to p in the ground plane, and how far along (0..1).
Vector3 OnSegment(Vector3 a, Vector3 b, Vector3 p, float& t) {
  const Vector3 ab = Flat(b - a);
  const float len2 = ab.sqrMagnitude();
  t = len2 > 0.0f ? std::clamp(Vector3::Dot(Flat(p - a), ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Flat(a) + ab * t;
}

}  // namespace

void Autopilot::Start() {
  engine::Engine::Current().input().AddSource(&m_input);
  m_attached = true;
}

void Autopilot::OnDisable() { m_input.ReleaseAll(); }

void Autopilot::OnDestroy() {
  if (m_attached) {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->input().RemoveSource(&m_input);
    m_attached = false;
  }
}

void Autopilot::Steer(float throttle, float steer) {
  m_input.SetAxis("Vertical", std::clamp(throttle, -1.0f, 1.0f));
  m_input.SetAxis("Horizontal", std::clamp(steer, -1.0f, 1.0f));
}

void Autopilot::Update() {
  engine::GameObject* v = vehicle.get();
  if (v == nullptr || !city || !target) return Steer(0.0f, 0.0f);
  const std::optional<Vector3> goal = target();
  const Vector3 position = v->transform().position();
  const Vector3 forward = Flat(v->transform().forward()).normalized();
  const engine::Rigidbody* body = v->GetComponent<engine::Rigidbody>();
  const float speed = body != nullptr ? Flat(body->velocity()).magnitude() : 0.0f;
  if (!goal) {
    m_goal.reset();
    m_waypoints.clear();
    return Steer(speed > 0.5f ? -1.0f : 0.0f, 0.0f);
  }
  const bool moved = !m_goal || Vector3::Distance(Flat(*m_goal), Flat(*goal)) > 1.0f;
  bool strayed = false;
  if (!moved && m_next < m_waypoints.size()) {
    float t = 0.0f;
    const Vector3 from = m_next > 0 ? m_waypoints[m_next - 1] : m_waypoints[m_next];
    strayed = Vector3::Distance(OnSegment(from, m_waypoints[m_next], position, t), Flat(position)) > kStray;
  }
  if (moved || strayed) Plan(position, forward, *goal);
  m_goal = goal;
  Drive(position, forward, speed);
}

// The street segment nearest `p`: its two nodes, and the point on it beside `p`.
struct Segment {
  int a = -1, b = -1;
  Vector3 beside;
  float distance = 1e30f;
};

static Segment NearestSegment(const RoadGraph& roads, Vector3 p) {
  Segment best;
  for (int n = 0; n < roads.nodeCount(); ++n) {
    for (const RoadGraph::Edge& e : roads.edges(n)) {
      float t = 0.0f;
      const Vector3 on = OnSegment(roads.position(n), roads.position(e.to), p, t);
      const float d = Vector3::Distance(on, Flat(p));
      if (d < best.distance) best = {n, e.to, on, d};
    }
  }
  return best;
}

void Autopilot::Plan(Vector3 from, Vector3 forward, Vector3 goal) {
  ++m_plans;
  m_arrived = false;
  m_waypoints.clear();
  m_next = 0;
  const RoadGraph& roads = city->roads();
  const Segment goalStreet = NearestSegment(roads, goal);
  const Segment here = NearestSegment(roads, from);
  if (goalStreet.a < 0 || here.a < 0) return;
  // Pull up at the kerb on the goal's side, close enough for the stop's trigger.
  Vector3 stop = goalStreet.beside;
  if (goalStreet.distance > kFromKerbStop)
    stop = Flat(goal) + (goalStreet.beside - Flat(goal)).normalized() * kFromKerbStop;

  // Turning round costs about a block's worth of a straight.
  constexpr float kTurnRound = 40.0f;
  auto behind = [&](Vector3 p) { return Vector3::Dot(Flat(p - from), forward) < 0.0f ? kTurnRound : 0.0f; };

  const bool sameStreet = (here.a == goalStreet.a && here.b == goalStreet.b) ||
                          (here.a == goalStreet.b && here.b == goalStreet.a);
  float best = sameStreet ? Vector3::Distance(Flat(from), stop) + behind(stop) : 1e30f;
  // Kept between plans and sized for the longest route: a replan allocates nothing.
  m_waypoints.reserve(static_cast<std::size_t>(roads.nodeCount()) + 2);
  std::vector<int>& route = m_route;
  route.clear();
  for (int start : {here.a, here.b}) {
    for (int end : {goalStreet.a, goalStreet.b}) {
      if (!roads.Path(start, end, m_candidate, m_pathScratch)) continue;
      const float cost = Vector3::Distance(Flat(from), Flat(roads.position(start))) + behind(roads.position(start)) +
                         roads.Length(m_candidate) + Vector3::Distance(Flat(roads.position(end)), stop);
      if (cost < best) best = cost, route.swap(m_candidate);
    }
  }
  // From the kerb (a stop), back into the middle of the street ahead before any turn, so a turn
  // never cuts across the pavement.
  if (here.distance > kOffCentre) {
    Vector3 along = Flat(roads.position(here.b) - roads.position(here.a)).normalized();
    if (Vector3::Dot(along, forward) < 0.0f) along = along * -1.0f;
    m_waypoints.push_back(Flat(here.beside) + along * kMergeAhead);
  }
  for (int n : route) m_waypoints.push_back(Flat(roads.position(n)));
  m_waypoints.push_back(stop);
}

float Autopilot::CornerAhead(std::size_t index) const {
  if (index + 1 >= m_waypoints.size()) return 0.0f;
  const Vector3 a = index > 0 ? m_waypoints[index - 1] : m_waypoints[index];
  const Vector3 in = Flat(m_waypoints[index] - a);
  const Vector3 out = Flat(m_waypoints[index + 1] - m_waypoints[index]);
  if (in.sqrMagnitude() < 1e-4f || out.sqrMagnitude() < 1e-4f) return 0.0f;
  return std::fabs(SignedAngle(in.normalized(), out.normalized()));
}

void Autopilot::Drive(Vector3 position, Vector3 forward, float speed) {
  const Vector3 here = Flat(position);
  while (m_next + 1 < m_waypoints.size() && Vector3::Distance(here, m_waypoints[m_next]) < kReach) ++m_next;
  if (m_waypoints.empty()) return Steer(0.0f, 0.0f);
  const Vector3 aim = m_waypoints[m_next];
  const bool last = m_next + 1 == m_waypoints.size();
  const float distance = Vector3::Distance(here, aim);
  m_arrived = last && distance < kArrive;

  // The speed that still lets it slow to the next corner's speed, or to a stop at the goal.
  float wanted = cruiseSpeed;
  for (std::size_t i = m_next; i < m_waypoints.size(); ++i) {
    float along = Vector3::Distance(here, m_waypoints[m_next]);
    for (std::size_t k = m_next; k < i; ++k) along += Vector3::Distance(m_waypoints[k], m_waypoints[k + 1]);
    const bool end = i + 1 == m_waypoints.size();
    const float corner = CornerAhead(i);
    if (!end && corner < 20.0f) continue;
    const float at = end ? 0.0f : cornerSpeed * (corner > 100.0f ? 0.6f : 1.0f);
    wanted = std::min(wanted, std::sqrt(at * at + 2.0f * braking * std::max(along - (end ? 1.0f : 4.0f), 0.0f)));
    if (along > 120.0f) break;
  }
  const Vector3 to = aim - here;
  const float error = to.sqrMagnitude() > 1e-4f ? SignedAngle(forward, to.normalized()) : 0.0f;
  // Turn first when the aim is well off the nose.
  // Turn first when the aim is well off the nose; on the spot when it is beside or behind, so a
  // turn from the kerb does not run into the pavement's lamps.
  if (std::fabs(error) > 50.0f) wanted = std::min(wanted, std::fabs(error) > 75.0f ? 0.0f : 3.0f);
  if (m_arrived) wanted = 0.0f;
  const float throttle = wanted / topSpeed + (wanted - speed) * 0.35f;
  Steer(throttle, error / 25.0f);
}

}  // namespace Vesk
