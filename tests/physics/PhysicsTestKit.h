/*
 * Shared helpers for physics tests: they step a World by physics steps instead of frames, build
 * common objects and record contact callbacks. The builders return a reference to an object made
 * by the World, so a test can add more components, such as a ContactLog, before it steps. The log
 * stamps its entries with the same step counter that StepPhysics waits on, so a test can relate a
 * callback to the step it asked for.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/World.h"

namespace skyfare::test {

inline engine::PhysicsWorld& PhysicsOf(World& w) { return w.engine().GetSubsystem<engine::PhysicsWorld>(); }

/// Frames until `steps` more physics steps have run (frames of 1/64 s run at most one).
inline void StepPhysics(World& w, int steps) {
  // Waits on the step counter because a frame may run no physics step, so counting frames could
  // stop too early. `steps` must not be negative, since it is cast to an unsigned type; zero
  // returns without running a frame.
  engine::PhysicsWorld& physics = PhysicsOf(w);
  const std::uint64_t target = physics.stepCount() + static_cast<std::uint64_t>(steps);
  while (physics.stepCount() < target) w.Step();
}

inline engine::GameObject& Ground(World& w, std::string name = "Ground") {
  engine::GameObject& go = w.Create(std::move(name));
  // No Rigidbody is added, so the plane is static.
  go.AddComponent<engine::PlaneCollider>();
  return go;
}

// `size` is the full edge length: a box of size 2 at y = 0 has its top at y = 1. Without a
// Rigidbody it stays where it is put.
inline engine::GameObject& StaticBox(World& w, std::string name, engine::Vector3 position,
                                     engine::Vector3 size = engine::Vector3::One(), bool trigger = false) {
  engine::GameObject& go = w.Create(std::move(name));
  go.transform().SetPosition(position);
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(trigger);
  return go;
}

/// A floating ball: gravity off, so tests drive it by velocity alone.
inline engine::GameObject& Ball(World& w, std::string name, engine::Vector3 position, float radius = 0.5f) {
  engine::GameObject& go = w.Create(std::move(name));
  go.transform().SetPosition(position);
  go.AddComponent<engine::SphereCollider>().SetRadius(radius);
  auto& rb = go.AddComponent<engine::Rigidbody>();
  rb.SetUseGravity(false);
  // With no angular drag, a spin isn't damped from step to step.
  rb.SetAngularDrag(0.0f);
  return go;
}

/// Writes every contact call it gets, with the physics step it came in.
class ContactLog : public engine::Behaviour {
 public:
  struct Entry {
    // The callback's name without its "On", such as "TriggerEnter". Count and First compare the
    // whole text.
    std::string hook;
    std::string other;  // the other collider's object
    std::uint64_t step;
  };

  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const engine::Collision& c) override { NoteCollision("CollisionEnter", c); }
  void OnCollisionStay(const engine::Collision& c) override { NoteCollision("CollisionStay", c); }
  void OnCollisionExit(const engine::Collision& c) override { NoteCollision("CollisionExit", c); }

  int Count(std::string_view hook) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Entry& e : entries) n += e.hook == hook;
    return n;
  }
  // Returns null if the hook never came. The pointer leads into `entries`, so the next recorded
  // call may leave it dangling; read it before stepping on.
  const Entry* First(std::string_view hook) const {
    for (const Entry& e : entries)
      if (e.hook == hook) return &e;
    return nullptr;
  }
  /// The hooks in order, as "Hook:other".
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.hook + ":" + e.other);
    return out;
  }

  std::vector<Entry> entries;
  // Trigger calls add nothing here, so indices differ from `entries` once both kinds occur: after
  // a TriggerEnter and a CollisionEnter, entries[1] belongs to collisions[0].
  std::vector<engine::Collision> collisions;  // every collision record, in order

 private:
  std::uint64_t Step() const {
    // Asks the current engine, as a component holds no reference to the test's World.
    return engine::Engine::Current().GetSubsystem<engine::PhysicsWorld>().stepCount();
  }
  void Note(const char* hook, engine::Collider& other) {
    entries.push_back({hook, other.gameObject().name, Step()});
  }
  void NoteCollision(const char* hook, const engine::Collision& c) {
    // A record may come without an object, which is logged as "?". The name is copied, so the
    // entry can still be read after the other object is gone.
    entries.push_back({hook, c.gameObject ? c.gameObject->name : std::string("?"), Step()});
    collisions.push_back(c);
  }
};

}  // namespace skyfare::test
