#pragma once

#include <cstddef>

#include "engine/core/Delegate.h"

namespace engine {

/// A listener list for UI controls, in two layers like the platform's: listeners bound by the
/// scene (persistent) and listeners added by code at run time. Invoking calls the scene's
/// first, then the run-time ones, each layer in the order added. `RemoveAllListeners` clears
/// only the run-time layer. A listener that removes listeners or hides its control while the
/// list runs is safe: the change takes effect from the next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = Delegate<void(Args...)>;

  void AddListener(Listener listener) { m_runtime.Add(std::move(listener)); }
  /// Removes the most recently added run-time listener equal to `listener`.
  bool RemoveListener(const Listener& listener) { return m_runtime.Remove(listener); }
  void RemoveAllListeners() { m_runtime.Clear(); }
  /// The scene's binding; survives RemoveAllListeners and is copied by Instantiate.
  void AddPersistentListener(Listener listener) { m_persistent.Add(std::move(listener)); }
  void RemoveAllPersistentListeners() { m_persistent.Clear(); }

  std::size_t ListenerCount() const { return m_runtime.Count(); }
  std::size_t PersistentListenerCount() const { return m_persistent.Count(); }

  void Invoke(Args... args) const {
    InvokeEach([](const char* what) { Log::Error(std::string("Exception in a UI listener: ") + what); }, args...);
  }
  /// A listener that throws hands its text to `onError`; the rest of the list still runs.
  template <class OnError>
  void InvokeEach(OnError&& onError, Args... args) const {
    // Both layers are taken before any listener runs: a listener may destroy the list's owner.
    const Event<Args...> persistent = m_persistent;
    const Event<Args...> runtime = m_runtime;
    persistent.InvokeEach(onError, args...);
    runtime.InvokeEach(onError, args...);
  }

  /// Drops the run-time layer: a copy made by Instantiate keeps only what the scene bound.
  UiEvent CopyPersistent() const {
    UiEvent copy;
    copy.m_persistent = m_persistent;
    return copy;
  }

 private:
  Event<Args...> m_persistent;
  Event<Args...> m_runtime;
};

}  // namespace engine
