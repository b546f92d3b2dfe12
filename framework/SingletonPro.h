#pragma once

#include "framework/ROL.h"
#include "framework/Singleton.h"

namespace Vesk {

/// `Singleton<T>` over `ROL`, with its own slot.
template <class T>
class SingletonPro : public ROL {
 public:
  /// The registered `T`, found or created first; never absent.
  static T& Instance() { return detail::FindOrCreate(instance); }

 protected:
  SingletonPro() = default;
  SingletonPro(const SingletonPro&) = default;

  /// Creation hook; subclasses that override it call this first.
  void Awake() override { detail::RegisterPersistent(instance, static_cast<T&>(*this)); }

  static inline engine::Ref<T> instance;
};

}  // namespace Vesk
