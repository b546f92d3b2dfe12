#pragma once

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/coroutine/Coroutine.h"

namespace Vesk {

/// One group of repeating actions sharing an interval.
struct UpdateData {
  /// The members, in the order they joined; an action may be a member more than once.
  engine::Event<> action;
  /// The group's repeating sequence.
  engine::CoroutineHandle coroutine;
};

/// Repeating actions grouped by interval (seconds of scaled time), each group running one
/// repeating sequence on `mono`.
class TarnUpdate {
 public:
  /// Keys compare as exact float values.
  std::map<float, UpdateData> updateCoroutines;

  explicit TarnUpdate(engine::Component& mono);
  /// Stops the groups' sequences: they refer to this registry.
  ~TarnUpdate();
  TarnUpdate(const TarnUpdate&) = delete;
  TarnUpdate& operator=(const TarnUpdate&) = delete;

  /// Joins `action` to the group of `delay`, starting the group when it has no running sequence.
  /// A NaN interval is refused with a log line.
  void DoUpdate(engine::Action action, float delay);
  /// Removes the most recently added membership equal to `action`; an emptied group stops.
  void RemoveUpdate(const engine::Action& action, float delayRegistor);
  /// Stops the group and forgets it with all its members.
  void StopUpdate(float delayRegistor);

 private:
  friend class CoroutineHandler;  // checks which runner a registry is bound to

  engine::Coroutine Repeat(float delay);
  void StopGroup(const UpdateData& group);

  engine::Ref<engine::Component> mono;
};

}  // namespace Vesk
