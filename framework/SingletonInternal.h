#pragma once

#include "framework/Singleton.h"

namespace Vesk {

/// A scene-bound slot without an accessor: subclasses read `instance` themselves.
template <class T>
class SingletonInternal : public engine::Behaviour {
 protected:
  SingletonInternal() = default;
  SingletonInternal(const SingletonInternal&) = default;

  /// Creation hook; subclasses that override it call this first.
  void Awake() override { detail::RegisterInScene(instance, static_cast<T&>(*this)); }

  static inline engine::Ref<T> instance;
};

}  // namespace Vesk
