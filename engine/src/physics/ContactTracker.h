#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::detail {

struct ColliderProxy;

/// Turns the contact manifolds of a step into collider pairs, diffs them against the pairs of
/// the step before and calls the components' trigger and collision hooks. Pairs are keyed by
/// the registration serials of their colliders, so a collider that leaves and comes back
/// starts afresh.
class ContactTracker {
 public:
  ContactTracker();

  /// Starts collecting the pairs of a step.
  void BeginStep() { m_current.clear(); }
  /// A trigger overlap found during the step.
  void AddOverlap(const ColliderProxy& p0, const ColliderProxy& p1);
  /// Adds the contacts of the manifolds Bullet left after the step and finds the events.
  /// Trigger manifolds (a trigger against a plane or mesh) are emptied after reading so that
  /// the next step reports only fresh overlaps, never a stale cached point.
  void Gather(btDispatcher& dispatcher);
  /// Calls the hooks of the events found by the last Gather. Handlers may destroy objects or
  /// disable colliders: each call first checks that both colliders are still registered.
  void Dispatch();
  /// Forgets every pair of a registration, without Exit calls.
  void Drop(std::uint64_t serial);
  void Clear();
  int pairCount() const { return static_cast<int>(m_previous.size()); }

 private:
  struct Side {
    Ref<Collider> collider;
    Ref<Rigidbody> body;
    std::uint64_t serial = 0;
    Vector3 velocity;
  };
  struct Pair {
    Side a;  // the lower serial
    Side b;
    bool trigger = false;
    int count = 0;
    std::array<ContactPoint, Collision::kMaxContacts> points{};  // normals towards a
    Vector3 impulse;                                             // on a
  };
  enum class Phase : std::uint8_t { Enter, Stay, Exit };
  /// Enter and Stay name a pair of the current set, Exit one of m_exits.
  struct Event {
    Phase phase;
    std::uint32_t index;
  };

  static bool Before(const Pair& x, const Pair& y);
  static bool Same(const Pair& x, const Pair& y) {
    return x.a.serial == y.a.serial && x.b.serial == y.b.serial;
  }
  static bool Alive(const Side& side);
  /// The pair of two colliders, appended unless it is the last one added.
  Pair& PairFor(const ColliderProxy& p0, const ColliderProxy& p1, bool trigger, bool& swapped);
  void AddPoint(const ColliderProxy& p0, const ColliderProxy& p1, const btManifoldPoint& point, bool trigger);
  static void Merge(Pair& into, const Pair& from);
  void CollectTargets(GameObject& go);
  const Pair& PairOf(const Event& event) const {
    return event.phase == Phase::Exit ? m_exits[event.index] : m_previous[event.index];
  }
  void DispatchSide(const Event& event, bool sideA);
  void FillCollision(const Pair& pair, Phase phase, bool sideA);
  void EraseDropped();

  std::vector<Pair> m_previous;  // the pairs of the last step, sorted by serials
  std::vector<Pair> m_current;   // scratch while gathering
  std::vector<Pair> m_exits;
  std::vector<Event> m_events;
  std::vector<std::uint64_t> m_dropped;  // serials dropped while dispatching
  bool m_dispatching = false;
  std::vector<Ref<Component>> m_targets;
  Collision m_collision;
};

}  // namespace engine::detail
