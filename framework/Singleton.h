#pragma once

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

namespace detail {

/// The accessor shared by the singleton bases: the live registered component, else the first one
/// on an active object, else a new object named after the class carrying a new component.
template <class T>
T& FindOrCreate(engine::Ref<T>& slot) {
  if (T* live = slot.get()) return *live;
  slot = engine::FindObjectOfType<T>();
  if (T* found = slot.get()) return *found;
  engine::GameObject& go = engine::GameObject::Create(engine::detail::SimpleTypeName(typeid(T)));
  T& created = go.AddComponent<T>();
  // On an active object Awake has registered it already; during a scene build it runs later.
  slot = &created;
  return created;
}

/// Creation hook of the persistent variants: the first component stays for the whole process,
/// a newcomer loses its whole object at the end of the frame.
template <class T>
void RegisterPersistent(engine::Ref<T>& slot, T& self) {
  if (T* live = slot.get(); live && live != &self) {
    engine::Object::Destroy(self.gameObject());
    return;
  }
  slot = &self;
  engine::Object::DontDestroyOnLoad(self.gameObject());
}

/// Creation hook of the scene-bound variants: a newcomer stays alive but unregistered.
template <class T>
void RegisterInScene(engine::Ref<T>& slot, T& self) {
  if (!slot) slot = &self;
}

}  // namespace detail

/// One persistent `T` per process, reached through `Instance`. `T` derives from `Singleton<T>`.
/// The slot is a weak handle, so a destroyed instance reads as absent.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The registered `T`, found or created first; never absent.
  static T& Instance() { return detail::FindOrCreate(instance); }

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = default;

  /// Creation hook; subclasses that override it call this first.
  void Awake() override { detail::RegisterPersistent(instance, static_cast<T&>(*this)); }

  static inline engine::Ref<T> instance;
};

}  // namespace Vesk
