#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

namespace detail {

/// While a tree is being copied, maps ids inside the source tree to the ids of their copies.
class RefRemap {
 public:
  virtual ~RefRemap() = default;
  virtual ObjectTable::Id Map(ObjectTable::Id id) const = 0;
  static const RefRemap* active;
};

inline ObjectTable::Id RemapIfCopying(ObjectTable::Id id) {
  return RefRemap::active && id.index != 0 ? RefRemap::active->Map(id) : id;
}

[[noreturn]] void ThrowAbsentRef(const std::type_info& type);

}  // namespace detail

/// A weak handle to an engine object. Reads as absent once the object is destroyed;
/// dereferencing an absent `Ref` throws `std::logic_error` naming the type.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : m_id(object ? object->id() : detail::ObjectTable::Id{}) {}
  Ref(T& object) : m_id(object.id()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : m_id(detail::RemapIfCopying(other.rawId())) {}
  Ref(const Ref& other) : m_id(detail::RemapIfCopying(other.m_id)) {}
  Ref& operator=(const Ref& other) {
    m_id = detail::RemapIfCopying(other.m_id);
    return *this;
  }
  Ref& operator=(T* object) {
    m_id = object ? object->id() : detail::ObjectTable::Id{};
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    m_id = {};
    return *this;
  }

  /// The object, or null when absent or destroyed.
  T* get() const { return static_cast<T*>(detail::ObjectTable::Get(m_id)); }
  explicit operator bool() const { return get() != nullptr; }
  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }
  bool operator==(const Ref& o) const { return m_id.index == o.m_id.index && m_id.generation == o.m_id.generation; }
  bool operator==(const T* o) const { return get() == o; }

  /// The object as a derived type, or an absent Ref when it is not one.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }
  detail::ObjectTable::Id rawId() const { return m_id; }

 private:
  T& Checked() const {
    T* p = get();
    if (!p) detail::ThrowAbsentRef(typeid(T));
    return *p;
  }
  detail::ObjectTable::Id m_id;
};

}  // namespace engine
