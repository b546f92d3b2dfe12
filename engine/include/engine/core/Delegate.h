#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <string>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

template <class Signature>
class Delegate;

/// A callable with an identity, so that an event can remove exactly the handler that was added.
/// Bound methods compare by (target, method); lambdas by a token shared by copies.
/// A delegate bound to an engine object does nothing (returns a default value) once the
/// object is destroyed.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                              !std::is_same_v<std::decay_t<F>, Delegate>>>
  Delegate(F f) : m_call(std::move(f)), m_token(NextToken()) {}

  /// Binds a method of `target`; two bindings of the same target and method are equal.
  template <class T>
  static Delegate Bind(T* target, R (T::*method)(Args...)) {
    Delegate d;
    d.m_call = [target, method](Args... a) -> R { return (target->*method)(std::forward<Args>(a)...); };
    d.m_target = target;
    static_assert(sizeof(method) <= sizeof(d.m_method));
    std::memcpy(d.m_method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, T>) d.m_guard = static_cast<const Object*>(target)->id();
    return d;
  }

  /// Any callable whose lifetime is tied to `owner`: skipped once the owner is destroyed.
  template <class F>
  static Delegate Owned(const Object& owner, F f) {
    Delegate d(std::move(f));
    d.m_guard = owner.id();
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(m_call); }
  /// False when bound to an engine object that has been destroyed.
  bool IsAlive() const { return m_call && (m_guard.index == 0 || detail::ObjectTable::Get(m_guard)); }

  R operator()(Args... args) const {
    if (!IsAlive()) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return m_call(std::forward<Args>(args)...);
  }

  bool operator==(const Delegate& o) const {
    if (!m_call || !o.m_call) return !m_call && !o.m_call;
    if (m_token != 0 || o.m_token != 0) return m_token == o.m_token;
    return m_target == o.m_target && m_method == o.m_method;
  }

 private:
  static std::uint64_t NextToken() {
    static std::uint64_t next = 0;
    return ++next;
  }
  std::function<R(Args...)> m_call;
  const void* m_target = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> m_method{};
  std::uint64_t m_token = 0;
  detail::ObjectTable::Id m_guard;
};

using Action = Delegate<void()>;
template <class R>
using Func = Delegate<R()>;

/// A multicast list of delegates, invoked in the order they were added. Handlers added or
/// removed while it runs take effect from the next invocation.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler h) {
    auto next = std::make_shared<List>(*m_list);
    next->push_back(std::move(h));
    m_list = std::move(next);
  }
  /// Removes the most recently added handler equal to `h`; false when none is.
  bool Remove(const Handler& h) {
    for (std::size_t i = m_list->size(); i-- > 0;) {
      if ((*m_list)[i] == h) {
        auto next = std::make_shared<List>(*m_list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        m_list = std::move(next);
        return true;
      }
    }
    return false;
  }
  void Clear() { m_list = std::make_shared<List>(); }
  std::size_t Count() const { return m_list->size(); }
  bool Empty() const { return m_list->empty(); }
  /// A handler that throws is logged and the next one still runs.
  void Invoke(Args... args) const {
    InvokeEach([](const char* what) { Log::Error(std::string("Exception in an event handler: ") + what); },
               args...);
  }
  /// As Invoke, handing each handler's exception text to `onError` instead of the log.
  template <class OnError>
  void InvokeEach(OnError&& onError, Args... args) const {
    std::shared_ptr<const List> snapshot = m_list;
    for (const Handler& h : *snapshot) {
      try {
        h(args...);
      } catch (const std::exception& e) {
        onError(e.what());
      } catch (...) {
        onError("unknown exception");
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }
  Event& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }

 private:
  using List = std::vector<Handler>;
  std::shared_ptr<const List> m_list = std::make_shared<List>();
};

}  // namespace engine
