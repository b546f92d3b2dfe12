#pragma once

#include "framework/CoroutineHandler.h"

namespace Vesk {

/// The runner's entry points that run on a component chosen by the caller; the sequence ends
/// with that component's object.
class CoroutineStatic {
 public:
  CoroutineStatic() = delete;

  static engine::CoroutineHandle AfterWait(engine::Component& Obj, engine::Action action, float seconds,
                                           bool realTime) {
    return CoroutineHandler::AfterWait(Obj, std::move(action), seconds, realTime);
  }
  static engine::CoroutineHandle AfterWait(engine::Component& Obj, bool realTime,
                                           CoroutineHandler::Steps sequences) {
    return CoroutineHandler::AfterWait(Obj, realTime, std::move(sequences));
  }
  static engine::CoroutineHandle AfterWait(engine::Component& Obj, engine::Action action,
                                           engine::Func<bool> condition) {
    return CoroutineHandler::AfterWait(Obj, std::move(action), std::move(condition));
  }
};

}  // namespace Vesk
