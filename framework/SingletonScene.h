#pragma once

#include "framework/Singleton.h"

namespace Vesk {

/// One `T` per loaded scene: it shares `Singleton<T>`'s slot but is not made persistent, so the
/// slot reads absent once the scene that held it is unloaded.
template <class T>
class SingletonScene : public Singleton<T> {
 protected:
  SingletonScene() = default;
  SingletonScene(const SingletonScene&) = default;

  /// Registers the first component only; a second one stays alive, unregistered.
  void Awake() override { detail::RegisterInScene(Singleton<T>::instance, static_cast<T&>(*this)); }
};

}  // namespace Vesk
