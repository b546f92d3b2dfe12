#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityPlan.h"
#include "gameplay/HelicopterController.h"

namespace Vesk {

namespace {

using engine::Vector3;

constexpr float kReach = 7.0f;        // m: a waypoint counts as passed this close
constexpr float kArrive = 2.5f;       // m: at the goal
constexpr float kStray = 40.0f;       // m off the plan: plan again
constexpr float kFromKerbStop = 3.2f;  // m from the stop into the road, inside its trigger
constexpr float kOffCentre = 2.5f;     // m from the street's middle: merge back first
constexpr float kMergeAhead = 10.0f;   // m ahead of the vehicle, where it merges

// Flight.
constexpr float kHoverRest = 1.4f;       // m from the ground to the origin of a bike at rest on its cushion
constexpr float kLowestCruise = 30.0f;   // m: no lower, so the view and the line stay clear of lamps and trees
constexpr float kLineHalfWidth = 8.0f;   // m either side of the line that must be clear too
constexpr float kFlightBraking = 4.5f;   // m/s² it plans to lose with the stick back and the drag
constexpr float kNear = 56.0f;           // m round either end of a flight where it climbs or descends as it goes
constexpr float kNearClearance = 7.0f;   // m over the roofs there
constexpr float kDepartSpeed = 8.0f;     // m/s while it still climbs: it stays inside `kNear` until clear
constexpr float kLandHeight = 3.4f;      // m over the ground where it switches back to the cushion
constexpr float kSwitchWait = 0.4f;      // s between presses of K, so one press is seen before the next
constexpr int kMostPresses = 3;          // presses of K that change nothing before it keeps to the road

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

const char* Autopilot::phase() const {
  switch (m_air) {
    case Air::None: return "road";
    case Air::TakeOff: return "take-off";
    case Air::Climb: return "climb";
    case Air::Cruise: return "cruise";
    case Air::Descend: return "descend";
  }
  return "road";
}

void Autopilot::Keys(bool up, bool down, bool forward, bool back, bool left, bool right) {
  using engine::KeyCode;
  const auto set = [this](KeyCode key, bool on) { on ? m_input.Hold(key) : m_input.Release(key); };
  set(KeyCode::Space, up);
  set(KeyCode::C, down);
  set(KeyCode::W, forward);
  set(KeyCode::S, back);
  set(KeyCode::Q, left);
  set(KeyCode::E, right);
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
  m_switchWait = std::max(m_switchWait - engine::Time::DeltaTime(), 0.0f);
  if (!goal) {
    m_goal.reset();
    m_waypoints.clear();
    Keys(false, false, false, false, false, false);
    return Steer(speed > 0.5f && !flying() ? -1.0f : 0.0f, 0.0f);
  }
  const bool moved = !m_goal || Vector3::Distance(Flat(*m_goal), Flat(*goal)) > 1.0f;
  bool strayed = false;
  if (!moved && !flying() && m_next < m_waypoints.size()) {
    float t = 0.0f;
    const Vector3 from = m_next > 0 ? m_waypoints[m_next - 1] : m_waypoints[m_next];
    strayed = Vector3::Distance(OnSegment(from, m_waypoints[m_next], position, t), Flat(position)) > kStray;
  }
  if (moved || strayed) Plan(position, forward, *goal);
  m_goal = goal;
  if (flying()) return Fly(*v);
  Keys(false, false, false, false, false, false);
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

  // A stop on a roof is its own landing spot; in the street, the kerbside stop is.
  const bool roof = goal.y > 3.0f;
  const Vector3 landing = roof ? goal : stop;
  const float roadLength = route.empty() && !sameStreet ? 1e30f : best;
  // The road plan stays: it is the way if the vehicle cannot take off.
  if (PlanFlight(from, landing, roadLength)) return;
  // A road leg that starts in the air: down where it is first.
  const engine::GameObject* v = vehicle.get();
  const auto* heli = v != nullptr ? v->GetComponent<HelicopterController>() : nullptr;
  if (heli != nullptr && heli->isActiveAndEnabled()) {
    m_air = Air::Descend;
    m_landing = Flat(from);
    m_landingGround = city->GroundHeight(from.x, from.z);
    m_landedAtGoal = false;
  } else {
    m_air = Air::None;
  }
}

// The highest thing within `kNear` of `at`.
static float HighestNear(const CityPlan& city, Vector3 at) {
  float highest = 0.0f;
  for (float dx = -kNear; dx <= kNear; dx += 4.0f)
    for (float dz = -kNear; dz <= kNear; dz += 4.0f)
      if (dx * dx + dz * dz <= kNear * kNear) highest = std::max(highest, city.GroundHeight(at.x + dx, at.z + dz));
  return highest;
}

float Autopilot::HighestUnder(const CityPlan& city, Vector3 from, Vector3 to) {
  const Vector3 line = Flat(to - from);
  const float length = line.magnitude();
  const Vector3 along = length > 1e-3f ? line * (1.0f / length) : Vector3{0.0f, 0.0f, 1.0f};
  const Vector3 side{along.z, 0.0f, -along.x};
  float highest = 0.0f;
  for (float t = 0.0f; t <= length + 2.0f; t += 4.0f)
    for (float w : {-kLineHalfWidth, 0.0f, kLineHalfWidth}) {
      const Vector3 p = Flat(from) + along * std::min(t, length) + side * w;
      highest = std::max(highest, city.GroundHeight(p.x, p.z));
    }
  return highest;
}

bool Autopilot::PlanFlight(Vector3 from, Vector3 landing, float roadLength) {
  const engine::GameObject* v = vehicle.get();
  const auto* heli = v != nullptr ? v->GetComponent<HelicopterController>() : nullptr;
  if (heli == nullptr || heli->ForwardForce <= 0.0f) return false;
  // Flat out at full stick, as the vehicle's handling was tuned (see HandlingOf).
  const float flightSpeed = heli->ForwardForce * 1.06f + 3.6f;
  const float startGround = city->GroundHeight(from.x, from.z);
  const float landingGround = city->GroundHeight(landing.x, landing.z);
  const bool roof = landingGround > 3.0f || startGround > 3.0f;

  const float length = Vector3::Distance(Flat(from), Flat(landing));
  const float highest = std::max({startGround, landingGround, HighestUnder(*city, from, landing)});
  const float cruise = std::max(highest + kClearance, kLowestCruise);
  if (cruise > kCeiling && !roof) return false;

  // Up, across at about three quarters of flat out, and down, against the road at its cruise.
  const float climb = std::max(cruise - from.y, 0.0f), descent = cruise - landingGround;
  const float flightTime = 6.0f + climb / 5.0f + length / (0.75f * flightSpeed) + descent / 3.0f;
  const float roadTime = roadLength / (0.75f * cruiseSpeed);
  if (!roof && flightTime > 0.85f * roadTime) return false;

  m_landing = Flat(landing);
  m_landingGround = landingGround;
  m_cruiseY = std::min(cruise, kCeiling);
  // Near either end, only the roofs round that end matter: it may move off while it still
  // climbs, and come down while it closes in.
  m_departY = HighestNear(*city, from) + kNearClearance;
  m_approachY = std::min(HighestNear(*city, landing) + kNearClearance, m_cruiseY);
  m_departure = Flat(from);
  ++m_flights;
  const bool airborne = heli->isActiveAndEnabled();
  m_air = airborne ? Air::Climb : Air::TakeOff;
  m_presses = 0;
  m_landedAtGoal = true;
  return true;
}

void Autopilot::Fly(engine::GameObject& v) {
  Steer(0.0f, 0.0f);
  auto* heli = v.GetComponent<HelicopterController>();
  const engine::Rigidbody* body = v.GetComponent<engine::Rigidbody>();
  if (heli == nullptr || body == nullptr) {
    m_air = Air::None;
    return;
  }
  const bool inFlight = heli->isActiveAndEnabled();
  const Vector3 position = v.transform().position();
  const Vector3 velocity = body->velocity();
  const float flatSpeed = Flat(velocity).magnitude();

  if (m_air == Air::TakeOff) {
    Keys(false, false, false, false, false, false);
    if (inFlight) {
      m_air = Air::Climb;
      m_presses = 0;
    } else if (m_presses >= kMostPresses) {
      // K does nothing here (no switcher): the road, planned beside the flight, it is.
      m_air = Air::None;
      --m_flights;
      return;
    } else {
      // Stop on the cushion, then K.
      Steer(flatSpeed > 1.0f ? -1.0f : 0.0f, 0.0f);
      if (flatSpeed < 1.5f && m_switchWait <= 0.0f) {
        m_input.Press(engine::KeyCode::K);
        m_switchWait = kSwitchWait;
        ++m_presses;
      }
      return;
    }
  }
  if (!inFlight) {
    // Back on the cushion: landed (at the goal, or where a road leg begins), or switched off by
    // someone else.
    Keys(false, false, false, false, false, false);
    if (m_air != Air::Descend) {
      m_air = Air::TakeOff;
      return;
    }
    m_air = Air::None;
    if (m_landedAtGoal) {
      m_waypoints.clear();
      m_waypoints.push_back(m_landing);
      m_next = 0;
    }
    return;
  }

  const Vector3 forward = Flat(v.transform().forward()).normalized();
  const Vector3 to = m_landing - Flat(position);
  const float distance = to.magnitude();
  const float error = distance > 0.5f ? SignedAngle(forward, to * (1.0f / distance)) : 0.0f;
  const float ahead = Vector3::Dot(Flat(velocity), forward);

  float targetY = m_cruiseY;
  if (m_air == Air::Climb && position.y > m_cruiseY - 8.0f && std::fabs(error) < 10.0f) m_air = Air::Cruise;
  if (m_air == Air::Cruise && distance < 5.0f && flatSpeed < 3.5f) m_air = Air::Descend;
  if (m_air == Air::Cruise && distance < kNear - 8.0f) targetY = m_approachY;
  if (m_air == Air::Descend) targetY = m_landingGround + kHoverRest;
  // Moving off while it climbs, slowly and only once clear of the roofs round the start.
  const float departed = Vector3::Distance(Flat(position), m_departure);
  const bool climbing = m_air == Air::Climb;
  const bool mayMove = !climbing || (position.y > m_departY && departed < kNear - 8.0f && std::fabs(error) < 10.0f);

  // Height: the engine force that gives the wanted climb rate, held within a step of Space (+1.4)
  // and C (-5.99).
  const float vyWanted = std::clamp((targetY - position.y) * 0.6f, -6.0f, 9.0f);
  const float g = -engine::Physics::gravity().y;
  const Vector3 up = v.transform().up();
  const Vector3 nose = v.transform().forward();
  const float push = std::max(0.0f, heli->hMove.y * heli->ForwardForce);
  const float liftShare = std::max(1.0f - position.y / std::max(heli->EffectiveHeight, 1.0f), 0.05f) * std::max(up.y, 0.3f);
  const float liftWanted = g + body->drag() * velocity.y + 1.5f * (vyWanted - velocity.y) - push * nose.y;
  const float wanted = std::max(liftWanted, 0.0f) / liftShare;
  // A key held for a frame acts in every physics step of the next one: at a low frame rate each
  // press moves the force by several steps, so it aims at the middle of that move.
  const float steps = std::max(engine::Time::DeltaTime() / std::max(engine::Time::FixedDeltaTime(), 1e-3f), 1.0f);
  const float force = heli->EngineForce();
  // Between those moves, the climb rate breaks the tie: too slow up, Space; too fast, C.
  const bool raise = force + 0.7f * steps < wanted || (force < wanted && velocity.y < vyWanted - 1.5f);
  const bool lower = force > wanted + 3.5f * steps || (force > wanted + 3.5f && velocity.y > vyWanted + 1.5f);

  // Across: the speed that still stops over the landing spot; none until it faces it.
  float speedWanted = 0.0f;
  if (mayMove && distance > 3.0f && std::fabs(error) < 25.0f)
    speedWanted = std::sqrt(2.0f * kFlightBraking * std::max(distance - 2.0f, 0.0f));
  if (climbing) speedWanted = std::min(speedWanted, kDepartSpeed);
  const bool forwardKey = ahead < speedWanted - 1.0f;
  const bool backKey = ahead > speedWanted + 1.5f;
  // Heading, with the turn rate's lead; left alone over the spot.
  const float yawRate = body->angularVelocity().y * engine::Mathf::kRad2Deg;
  const float lead = distance > 5.0f ? error - yawRate * 0.4f : 0.0f;
  Keys(raise, lower, forwardKey, backKey, lead < -4.0f, lead > 4.0f);

  if (m_air == Air::Descend && position.y - m_landingGround < kLandHeight && velocity.y > -3.0f &&
      m_switchWait <= 0.0f) {
    Keys(false, false, false, false, false, false);
    m_input.Press(engine::KeyCode::K);
    m_switchWait = kSwitchWait;
  }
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
