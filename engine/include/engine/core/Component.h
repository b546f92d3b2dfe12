#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/coroutine/Coroutine.h"

namespace engine {

class Collider;
struct Collision;
class Component;

namespace detail {
using Cloner = std::unique_ptr<Component> (*)(const Component&);
}

/// A part of a game object. The engine calls the lifecycle hooks below; a hook that throws is
/// logged with the component and object names, and the frame goes on.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const;
  Transform& transform() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Enabled flag; components that cannot be switched off always answer true.
  virtual bool IsEnabled() const { return true; }
  /// Awake has run and the component is enabled on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return m_enabledState; }

  /// Starts a timed sequence owned by this component: it runs at once up to its first wait.
  /// An inactive owner cannot run sequences: the call logs an error and returns an empty handle.
  CoroutineHandle StartCoroutine(Coroutine sequence);
  void StopCoroutine(CoroutineHandle handle);
  /// False once the sequence has ended or was stopped, and for empty handles.
  bool IsCoroutineRunning(CoroutineHandle handle) const;
  void StopAllCoroutines();

  /// Calls `method` on this component after `seconds` of scaled time; dropped if the component
  /// is destroyed first. Keeps running while the object is inactive, like the platform's.
  template <class T>
  void Invoke(void (T::*method)(), float seconds);
  /// Cancels every pending `Invoke` of this component.
  void CancelInvoke();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

 protected:
  Component() = default;
  /// Copies the fields of a component for `Instantiate`; the copy belongs to no object yet.
  Component(const Component& other);

 private:
  friend class detail::EngineCore;
  friend class GameObject;
  friend class Scheduler;
  friend class Behaviour;

  void InvokeCall(std::function<void(Component&)> call, float seconds);

  GameObject* m_gameObject = nullptr;
  detail::Cloner m_cloner = nullptr;
  std::uint32_t m_sequenceHead = 0;         // intrusive list of sequences owned by this component
  std::int32_t m_phaseIndex[3] = {-1, -1, -1};  // positions in the engine's per-phase lists
  std::uint8_t m_hooks = 0b111;             // phases whose hook this type overrides
  bool m_awoken = false;
  bool m_enabledState = false;  // OnEnable has run and OnDisable has not since
  bool m_started = false;
  bool m_startQueued = false;
};

/// A component with an enabled flag: disabled, it gets no per-frame or per-step calls.
class Behaviour : public Component {
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool value);
  bool IsEnabled() const override { return m_enabled; }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour&) = default;

 private:
  friend class detail::EngineCore;
  bool m_enabled = true;
};

namespace detail {

enum PhaseHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

// True when `T` still has the base class's hook. A hook that cannot be named from here
// (declared non-public in `T`) does not satisfy these and so counts as overridden.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

/// Which per-frame hooks `T` overrides, so the frame loop calls only those.
template <class T>
constexpr std::uint8_t HookMask() {
  return static_cast<std::uint8_t>((InheritsFixedUpdate<T> ? 0 : kFixedUpdateHook) |
                                   (InheritsUpdate<T> ? 0 : kUpdateHook) |
                                   (InheritsLateUpdate<T> ? 0 : kLateUpdateHook));
}

}  // namespace detail

template <class T>
void Component::Invoke(void (T::*method)(), float seconds) {
  static_assert(std::is_base_of_v<Component, T>);
  InvokeCall([method](Component& c) { (static_cast<T&>(c).*method)(); }, seconds);
}

}  // namespace engine
