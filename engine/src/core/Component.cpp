/*
 * Links a component to its game object, transform and timed sequences. Sequences go to the current
 * EngineCore's scheduler with the component as their owner, which is how StopAllCoroutines,
 * CancelInvoke and the destructor reach them again. InvokeCall wraps a callback in DelayedCall, so
 * a delayed call is a sequence too.
 */
#include "engine/core/Component.h"

#include <stdexcept>

#include "core/EngineCore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::Component(const Component& other) : Object(other) {}

// Uses CurrentOrNull because a component may be destroyed when no engine is running.
Component::~Component() {
  if (m_sequenceHead != 0)
    if (detail::EngineCore* e = detail::EngineCore::CurrentOrNull()) e->scheduler().StopOwned(*this, true);
}

// Throws until Attach has set the owner, so a constructor cannot use it or the calls built on it.
GameObject& Component::gameObject() const {
  if (!m_gameObject) throw std::logic_error(TypeName() + " is not attached to a game object");
  return *m_gameObject;
}

Transform& Component::transform() const { return gameObject().transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

CoroutineHandle Component::StartCoroutine(Coroutine sequence) {
  if (!m_gameObject || !m_gameObject->activeInHierarchy() || IsDestroyPending()) {
    Log::Error("Cannot start a sequence on " + TypeName() + " of '" + (m_gameObject ? m_gameObject->name : "?") +
               "': the object is inactive");
    return {};
  }
  return detail::EngineCore::Current().scheduler().Start(std::move(sequence), this);
}

void Component::StopCoroutine(CoroutineHandle handle) { detail::EngineCore::Current().scheduler().Stop(handle); }

bool Component::IsCoroutineRunning(CoroutineHandle handle) const {
  detail::EngineCore* e = detail::EngineCore::CurrentOrNull();
  return e && e->scheduler().IsRunning(handle);
}

void Component::StopAllCoroutines() { detail::EngineCore::Current().scheduler().StopOwned(*this, false); }

namespace {

// Parameters are taken by value so the callback lives in the coroutine frame after InvokeCall has
// returned.
Coroutine DelayedCall(Component* target, std::function<void(Component&)> call, float seconds) {
  co_await WaitForSeconds(seconds);
  // The owner's destruction stops this sequence, so `target` is alive here.
  call(*target);
}

}  // namespace

// Unlike StartCoroutine, this works on an inactive object; it is silently dropped only when
// unattached or being destroyed.
void Component::InvokeCall(std::function<void(Component&)> call, float seconds) {
  if (!m_gameObject || IsDestroyPending()) return;
  detail::EngineCore::Current().scheduler().Start(DelayedCall(this, std::move(call), seconds), this, true);
}

void Component::CancelInvoke() { detail::EngineCore::Current().scheduler().StopOwned(*this, true, true); }

void Behaviour::SetEnabled(bool value) {
  if (m_gameObject) {
    detail::EngineCore::Current().SetEnabled(*this, value);
  } else {
    // With no object there are no hooks to run, so just the flag is stored.
    m_enabled = value;
  }
}

}  // namespace engine
