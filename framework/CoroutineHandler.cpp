#include "framework/CoroutineHandler.h"

#include "framework/CoroutineCondition.h"
#include "framework/CoroutineDelay.h"

namespace Vesk {

namespace {

// The sequences below hold their steps as parameters, so the steps live as long as they run.

engine::Coroutine RunStep(std::shared_ptr<CoroutineSequence> step) { co_await step->Behaviour(); }

engine::Coroutine RunSteps(CoroutineHandler::Steps steps) {
  for (const std::shared_ptr<CoroutineSequence>& step : steps)
    if (step) co_await step->Behaviour();
}

engine::Coroutine RunLoop(std::shared_ptr<CoroutineDelay> step, engine::Func<bool> condition) {
  // A condition whose object is gone can never hold: the loop ends instead of running on.
  while (condition.IsAlive() && !condition()) {
    co_await engine::WaitForFixedUpdate{};
    if (step->seconds == 0.0f) {
      step->action();
    } else {
      co_await step->Behaviour();
    }
  }
}

engine::CoroutineHandle Run(engine::Component* obj, engine::Coroutine sequence) {
  if (obj) return obj->StartCoroutine(std::move(sequence));
  return CoroutineHandler::StartStaticCoroutine(std::move(sequence));
}

}  // namespace

void CoroutineHandler::Awake() {
  Singleton<CoroutineHandler>::Awake();
  // A second runner is destroyed at the end of this frame: a registry bound to it would die with
  // it and lose the groups of the first one.
  if (instance.get() == this && !BoundTo(*this)) updator = std::make_unique<TarnUpdate>(*this);
}

bool CoroutineHandler::BoundTo(const CoroutineHandler& runner) {
  return updator && updator->mono.get() == &runner;
}

engine::CoroutineHandle CoroutineHandler::StartStaticCoroutine(engine::Coroutine sequence) {
  return Instance().StartCoroutine(std::move(sequence));
}

void CoroutineHandler::StopStaticCoroutine(engine::CoroutineHandle handle) {
  if (CoroutineHandler* runner = instance.get()) runner->StopCoroutine(handle);
}

engine::CoroutineHandle CoroutineHandler::Start_Coroutine(engine::Coroutine sequence) {
  return StartStaticCoroutine(std::move(sequence));
}

void CoroutineHandler::StopAll() {
  if (CoroutineHandler* runner = instance.get()) runner->StopAllCoroutines();
}

TarnUpdate& CoroutineHandler::Updator() {
  CoroutineHandler& runner = Instance();
  // The registered runner built it in its creation hook, unless Instance registered a runner
  // whose hook has not run yet (one created while a scene is being built).
  if (!BoundTo(runner)) updator = std::make_unique<TarnUpdate>(runner);
  return *updator;
}

void CoroutineHandler::DoUpdate(engine::Action action, float delay) {
  Updator().DoUpdate(std::move(action), delay);
}

void CoroutineHandler::RemoveUpdate(const engine::Action& action, float delay) {
  Updator().RemoveUpdate(action, delay);
}

void CoroutineHandler::StopUpdate(float delay) { Updator().StopUpdate(delay); }

engine::CoroutineHandle CoroutineHandler::AfterWait(engine::Action action, float seconds, bool realTime) {
  return Run(nullptr, RunStep(std::make_shared<CoroutineDelay>(std::move(action), seconds, realTime)));
}

engine::CoroutineHandle CoroutineHandler::AfterWait(engine::Component& Obj, engine::Action action,
                                                    float seconds, bool realTime) {
  return Run(&Obj, RunStep(std::make_shared<CoroutineDelay>(std::move(action), seconds, realTime)));
}

engine::CoroutineHandle CoroutineHandler::AfterWait(bool /*realTime*/, Steps sequences) {
  return Run(nullptr, RunSteps(std::move(sequences)));
}

engine::CoroutineHandle CoroutineHandler::AfterWait(engine::Component& Obj, bool /*realTime*/,
                                                    Steps sequences) {
  return Run(&Obj, RunSteps(std::move(sequences)));
}

engine::CoroutineHandle CoroutineHandler::AfterWait(engine::Action action, engine::Func<bool> condition) {
  return Run(nullptr, RunStep(std::make_shared<CoroutineCondition>(std::move(action), std::move(condition))));
}

engine::CoroutineHandle CoroutineHandler::AfterWait(engine::Component& Obj, engine::Action action,
                                                    engine::Func<bool> condition) {
  return Run(&Obj, RunStep(std::make_shared<CoroutineCondition>(std::move(action), std::move(condition))));
}

engine::CoroutineHandle CoroutineHandler::WaitLoop(engine::Action action, engine::Func<bool> condition,
                                                   float seconds, bool realTime) {
  return Run(nullptr, RunLoop(std::make_shared<CoroutineDelay>(std::move(action), seconds, realTime),
                              std::move(condition)));
}

engine::CoroutineHandle CoroutineHandler::WaitLoop(engine::Component& Obj, engine::Action action,
                                                   engine::Func<bool> condition, float seconds,
                                                   bool realTime) {
  return Run(&Obj, RunLoop(std::make_shared<CoroutineDelay>(std::move(action), seconds, realTime),
                           std::move(condition)));
}

}  // namespace Vesk
