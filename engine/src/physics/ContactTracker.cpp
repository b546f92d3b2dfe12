/*
 * Turns contacts between colliders into enter, stay and exit events and delivers them to component
 * hooks. AddOverlap and Gather fill m_current with pairs keyed by two proxy serials; Gather then
 * sorts and merges them and compares them with m_previous to produce events. Overlaps must be
 * added before Gather, since it empties m_current at its end. Dispatch follows and calls the hooks
 * for both sides of each pair. Handlers may remove colliders meanwhile, so Drop defers its erasing
 * and liveness is checked again before each call.
 */
#include "physics/ContactTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/GuardedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "physics/BulletMath.h"
#include "physics/Proxies.h"

namespace engine::detail {

namespace {

// phase indexes both tables, so the Phase values must run Enter, Stay, Exit from 0.
const char* HookName(bool trigger, int phase) {
  static const char* const kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static const char* const kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  return trigger ? kTrigger[phase] : kCollision[phase];
}

/// The collider a manifold point belongs to on one side: the object's own collider, or the
/// compound child that Bullet names by index.
const ColliderProxy* ProxyAt(const btCollisionObject& object, int index) {
  if (object.getUserIndex() == kColliderObject)
    return static_cast<const ColliderProxy*>(object.getUserPointer());
  if (object.getUserIndex() != kBodyObject) return nullptr;
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape->isCompound()) return static_cast<const ColliderProxy*>(shape->getUserPointer());
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const int children = compound->getNumChildShapes();
  // Bullet may give no usable child index. With one child the answer is still clear; with several,
  // null makes Gather skip the point.
  if (index < 0 || index >= children) {
    if (children != 1) return nullptr;
    index = 0;
  }
  return static_cast<const ColliderProxy*>(compound->getChildShape(index)->getUserPointer());
}

// The handler may have destroyed its own component at once: name it only if it still exists.
bool IsTriggerObject(const btCollisionObject& object) {
  return object.getUserIndex() == kColliderObject &&
         static_cast<const ColliderProxy*>(object.getUserPointer())->trigger;
}

}  // namespace

ContactTracker::ContactTracker() {
  m_previous.reserve(64);
  m_current.reserve(64);
  m_exits.reserve(16);
  m_events.reserve(64);
  m_dropped.reserve(16);
  m_targets.reserve(32);
}

bool ContactTracker::Before(const Pair& x, const Pair& y) {
  // Orders by a, then b: (3, 7) comes before (3, 9), which comes before (4, 5). Sorting, merging
  // and comparing steps all depend on this order.
  return x.a.serial != y.a.serial ? x.a.serial < y.a.serial : x.b.serial < y.b.serial;
}

// A collider that was registered again under a new serial does not match, so events recorded for
// its former registration are skipped.
bool ContactTracker::Alive(const Side& side) {
  const Collider* c = side.collider.get();
  return c && c->m_proxy && c->m_proxy->serial == side.serial;
}

ContactTracker::Pair& ContactTracker::PairFor(const ColliderProxy& p0, const ColliderProxy& p1, bool trigger,
                                              bool& swapped) {
  // The lower serial becomes side a, giving each pair one key whichever way Bullet lists it.
  // Serials 9 and 4 give a = 4, b = 9 and swapped = true, telling AddPoint to flip the normal.
  swapped = p1.serial < p0.serial;
  const ColliderProxy& a = swapped ? p1 : p0;
  const ColliderProxy& b = swapped ? p0 : p1;
  // Successive points often belong to the same pair, so checking the last entry avoids most
  // duplicates; Gather merges the rest. The returned reference is good until m_current next grows.
  if (!m_current.empty() && m_current.back().a.serial == a.serial && m_current.back().b.serial == b.serial)
    return m_current.back();
  Pair& pair = m_current.emplace_back();
  auto side = [](const ColliderProxy& p, Side& out) {
    out.collider = p.collider;
    out.body = p.body ? p.body->rigidbody : nullptr;
    out.serial = p.serial;
    out.velocity = p.body ? FromBt(p.body->preStepVelocity) : Vector3::Zero();
  };
  side(a, pair.a);
  side(b, pair.b);
  pair.trigger = trigger;
  return pair;
}

void ContactTracker::AddOverlap(const ColliderProxy& p0, const ColliderProxy& p1) {
  bool swapped = false;
  PairFor(p0, p1, true, swapped);
}

void ContactTracker::AddPoint(const ColliderProxy& p0, const ColliderProxy& p1, const btManifoldPoint& point,
                              bool trigger) {
  bool swapped = false;
  Pair& pair = PairFor(p0, p1, trigger, swapped);
  // The pair itself is already recorded, which is all a trigger needs. Past the limit, neither the
  // point nor its impulse is added.
  if (trigger || pair.count >= Collision::kMaxContacts) return;
  // Bullet's normal points from its body 1 towards its body 0.
  Vector3 normal = FromBt(point.m_normalWorldOnB);
  // Stored normals thus point from side b towards side a, whatever Bullet's order was.
  if (swapped) normal = -normal;
  ContactPoint& c = pair.points[static_cast<std::size_t>(pair.count++)];
  c.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
  c.normal = normal;
  c.separation = point.getDistance();
  pair.impulse += normal * point.getAppliedImpulse();
}

// Both entries share the same a and b, so points and impulses combine without a sign change.
void ContactTracker::Merge(Pair& into, const Pair& from) {
  for (int i = 0; i < from.count && into.count < Collision::kMaxContacts; ++i)
    into.points[static_cast<std::size_t>(into.count++)] = from.points[static_cast<std::size_t>(i)];
  into.impulse += from.impulse;
  into.trigger = into.trigger || from.trigger;
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject& o0 = *m->getBody0();
    const btCollisionObject& o1 = *m->getBody1();
    const bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
    // Between two single shapes every point names the same pair: one overlapping point is enough.
    const bool onePair =
        trigger && !o0.getCollisionShape()->isCompound() && !o1.getCollisionShape()->isCompound();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& point = m->getContactPoint(j);
      // Triggers count true overlaps only; solid contacts keep Bullet's persistent points.
      if (trigger && point.getDistance() >= 0.0f) continue;
      const ColliderProxy* p0 = ProxyAt(o0, point.m_index0);
      const ColliderProxy* p1 = ProxyAt(o1, point.m_index1);
      if (!p0 || !p1 || p0 == p1) continue;
      AddPoint(*p0, *p1, point, trigger);
      if (onePair) break;
    }
    // Discards the cached points so that the next Gather sees just overlaps found since then.
    if (trigger) m->clearManifold();
  }
  // The merge and the comparison below need equal pairs side by side; input already in order skips
  // the sort.
  if (!std::is_sorted(m_current.begin(), m_current.end(), Before))
    std::sort(m_current.begin(), m_current.end(), Before);
  // Compacts in place: keys X, X, Y become X, Y, with the second X merged into the first and Y
  // moved to index 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_current.size(); ++i) {
    if (kept > 0 && Same(m_current[kept - 1], m_current[i])) {
      Merge(m_current[kept - 1], m_current[i]);
    } else {
      if (kept != i) m_current[kept] = m_current[i];
      ++kept;
    }
  }
  m_current.resize(kept);

  m_events.clear();
  m_exits.clear();
  std::size_t p = 0, c = 0;
  // Walks both sorted lists together. With previous (1,2), (1,3) and current (1,3), (2,4), it
  // emits Exit for (1,2), Stay for (1,3) and Enter for (2,4).
  while (p < m_previous.size() || c < m_current.size()) {
    if (c == m_current.size() || (p < m_previous.size() && Before(m_previous[p], m_current[c]))) {
      m_events.push_back(Event{Phase::Exit, static_cast<std::uint32_t>(m_exits.size())});
      // Copied because the old list is discarded below, while Exit handlers still need the pair's
      // data.
      m_exits.push_back(m_previous[p++]);
    } else if (p == m_previous.size() || Before(m_current[c], m_previous[p])) {
      m_events.push_back(Event{Phase::Enter, static_cast<std::uint32_t>(c++)});
    } else {
      m_events.push_back(Event{Phase::Stay, static_cast<std::uint32_t>(c++)});
      ++p;
    }
  }
  // Enter and Stay events index this step's pairs, which now live in m_previous; their positions
  // must not shift until Dispatch has used them.
  m_previous.swap(m_current);
  m_current.clear();
}

void ContactTracker::Drop(std::uint64_t serial) {
  // While events still point into the pair list, dropped pairs are erased after dispatch;
  // their events are skipped meanwhile, since the collider no longer has that serial.
  if (m_dispatching) {
    m_dropped.push_back(serial);
    return;
  }
  // Once forgotten, the pair cannot produce an Exit in the next Gather, so the surviving partner
  // is not told.
  m_previous.erase(
      std::remove_if(m_previous.begin(), m_previous.end(),
                     [serial](const Pair& p) { return p.a.serial == serial || p.b.serial == serial; }),
      m_previous.end());
}

void ContactTracker::EraseDropped() {
  // m_dispatching must be false here, or Drop would append to the list being walked instead of
  // erasing.
  for (std::uint64_t serial : m_dropped) Drop(serial);
  m_dropped.clear();
}

void ContactTracker::Clear() {
  m_previous.clear();
  m_current.clear();
  m_exits.clear();
  m_events.clear();
  m_dropped.clear();
}

void ContactTracker::Dispatch() {
  // Handlers cannot add events (only Gather does), nor targets: neither list changes here.
  m_dispatching = true;
  for (const Event& event : m_events) {
    DispatchSide(event, true);
    DispatchSide(event, false);
  }
  m_dispatching = false;
  m_events.clear();
  m_exits.clear();
  m_targets.clear();
  EraseDropped();
}

void ContactTracker::CollectTargets(GameObject& go) {
  const Transform* own = &go.transform();
  // Takes a snapshot, so handlers that add or remove components do not disturb the calling loop.
  // The Transform is left out.
  for (const auto& c : go.components())
    if (c.get() != own) m_targets.emplace_back(c.get());
}

void ContactTracker::FillCollision(const Pair& pair, Phase phase, bool sideA) {
  const Side& self = sideA ? pair.a : pair.b;
  const Side& other = sideA ? pair.b : pair.a;
  // Pairs store normals and impulse as seen by side a. Negating them for side b makes the normals
  // point from the other collider towards the receiver on both sides.
  const float sign = sideA ? 1.0f : -1.0f;
  // One object is reused for all calls, so a handler that wants the data later must copy it.
  Collision& c = m_collision;
  Collider* otherCollider = other.collider.get();
  c.collider = otherCollider;
  c.rigidbody = other.body;
  c.gameObject = &otherCollider->gameObject();
  c.thisCollider = self.collider;
  // Seen from the receiver: falling at -5 onto something still gives +5.
  c.relativeVelocity = other.velocity - self.velocity;
  c.impulse = pair.impulse * sign;
  // An Exit reports no points, though the saved pair still holds those of the last contact.
  c.contactCount = phase == Phase::Exit ? 0 : pair.count;
  for (int i = 0; i < c.contactCount; ++i) {
    const ContactPoint& from = pair.points[static_cast<std::size_t>(i)];
    c.contacts[static_cast<std::size_t>(i)] = ContactPoint{from.point, from.normal * sign, from.separation};
  }
}

void ContactTracker::DispatchSide(const Event& event, bool sideA) {
  const Pair& pair = PairOf(event);
  const Side& self = sideA ? pair.a : pair.b;
  const Side& other = sideA ? pair.b : pair.a;
  if (!Alive(self) || !Alive(other)) return;
  GameObject& own = self.collider.get()->gameObject();
  m_targets.clear();
  CollectTargets(own);
  // A collider on a child also reports to the object that carries its rigid body.
  if (Rigidbody* body = self.body.get(); body && &body->gameObject() != &own)
    CollectTargets(body->gameObject());
  const bool trigger = pair.trigger;
  if (!trigger) FillCollision(pair, event.phase, sideA);
  const int phase = static_cast<int>(event.phase);
  for (const Ref<Component>& ref : m_targets) {
    // An earlier handler may have destroyed or unregistered either collider, so this is tested
    // before each target.
    if (!Alive(self) || !Alive(other)) return;
    Component* target = ref.get();
    if (!target || !target->isActiveAndEnabled()) continue;
    Collider& otherCollider = *other.collider.get();
    try {
      if (trigger) {
        switch (event.phase) {
          case Phase::Enter: target->OnTriggerEnter(otherCollider); break;
          case Phase::Stay: target->OnTriggerStay(otherCollider); break;
          case Phase::Exit: target->OnTriggerExit(otherCollider); break;
        }
      } else {
        switch (event.phase) {
          case Phase::Enter: target->OnCollisionEnter(m_collision); break;
          case Phase::Stay: target->OnCollisionStay(m_collision); break;
          case Phase::Exit: target->OnCollisionExit(m_collision); break;
        }
      }
    } catch (...) {
      // Catching here lets the remaining targets run. The reference is read again because the
      // handler may have destroyed its component, leaving target dangling.
      LogCaughtException(HookName(trigger, phase), ref.get());
    }
  }
}

}  // namespace engine::detail
