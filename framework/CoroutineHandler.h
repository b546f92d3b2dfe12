#pragma once

#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/coroutine/Coroutine.h"
#include "framework/CoroutineSequence.h"
#include "framework/Singleton.h"
#include "framework/TarnUpdate.h"

namespace Vesk {

/// The process-wide runner of timed sequences: a persistent singleton, so what runs on it
/// survives scene loads. Nothing stops those sequences at a scene load: their owners stop them.
///
/// Actions and conditions handed to it are called through `engine::Action` / `engine::Func`. Bind
/// them to their object (`Action::Bind(this, &T::Method)`, `Action::Owned(*this, lambda)`) and they
/// are skipped once that object is destroyed, so a sequence that outlives its scene never calls
/// into a freed object. A plain lambda is always called: it must not capture what may die first.
class CoroutineHandler : public Singleton<CoroutineHandler> {
 public:
  using Steps = std::vector<std::shared_ptr<CoroutineSequence>>;

  /// Starts `sequence` on the runner, found or created first.
  static engine::CoroutineHandle StartStaticCoroutine(engine::Coroutine sequence);
  /// Stops a sequence of the runner; with no runner alive nothing runs on it to stop.
  static void StopStaticCoroutine(engine::CoroutineHandle handle);
  /// Starts `sequence` on the registered runner, whatever runner this is called on.
  engine::CoroutineHandle Start_Coroutine(engine::Coroutine sequence);
  /// Stops every sequence on the runner, the per-interval groups' included.
  static void StopAll();

  // The per-interval registry; each creates the runner first when there is none.
  static void DoUpdate(engine::Action action, float delay);
  static void RemoveUpdate(const engine::Action& action, float delay);
  static void StopUpdate(float delay);

  /// Calls `action` after `seconds`; zero or fewer seconds call it on the next frame.
  static engine::CoroutineHandle AfterWait(engine::Action action, float seconds, bool realTime);
  static engine::CoroutineHandle AfterWait(engine::Component& Obj, engine::Action action, float seconds,
                                           bool realTime);
  /// Runs the steps one after another, in order. `realTime` is not consulted: each delay step
  /// carries its own clock.
  static engine::CoroutineHandle AfterWait(bool realTime, Steps sequences);
  static engine::CoroutineHandle AfterWait(engine::Component& Obj, bool realTime, Steps sequences);
  /// Calls `action` once `condition` holds.
  static engine::CoroutineHandle AfterWait(engine::Action action, engine::Func<bool> condition);
  static engine::CoroutineHandle AfterWait(engine::Component& Obj, engine::Action action,
                                           engine::Func<bool> condition);
  /// Until `condition` holds (tested first): wait for the next physics step, then wait `seconds`
  /// and call `action` (exactly 0 seconds calls it at once).
  static engine::CoroutineHandle WaitLoop(engine::Action action, engine::Func<bool> condition, float seconds,
                                          bool realTime);
  static engine::CoroutineHandle WaitLoop(engine::Component& Obj, engine::Action action,
                                          engine::Func<bool> condition, float seconds, bool realTime);

 protected:
  /// Registers the runner, then gives the registered one a new per-interval registry.
  void Awake() override;

 private:
  static TarnUpdate& Updator();
  static bool BoundTo(const CoroutineHandler& runner);

  static inline std::unique_ptr<TarnUpdate> updator;
};

}  // namespace Vesk
