#pragma once

#include "framework/SingletonPro.h"

namespace Vesk {

/// The scene-bound variant of `SingletonPro<T>`, on its slot.
template <class T>
class SingletonScenePro : public SingletonPro<T> {
 protected:
  SingletonScenePro() = default;
  SingletonScenePro(const SingletonScenePro&) = default;

  void Awake() override { detail::RegisterInScene(SingletonPro<T>::instance, static_cast<T&>(*this)); }
};

}  // namespace Vesk
