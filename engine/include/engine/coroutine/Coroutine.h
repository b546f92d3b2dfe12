#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

/// Identifies one running timed sequence; empty or stale handles are ignored by Stop.
struct CoroutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {
enum class WaitKind : std::uint8_t { None, Scaled, Realtime, NextFrame, FixedStep, Condition };

// What a sequence waits for. Its awaiter leaves it here and suspends; the scheduler, which
// resumed the sequence and so already holds its slot, queues it once control is back. A wait
// then costs the awaiter a few stores and no call. Sequences run on one thread, one at a time.
struct PendingWait {
  void* leaf = nullptr;
  bool (*test)(void*) = nullptr;
  void* context = nullptr;
  float seconds = 0.0f;
  WaitKind kind = WaitKind::None;
};
extern PendingWait g_pendingWait;

inline void Wait(void* leaf, WaitKind kind, float seconds = 0.0f) {
  g_pendingWait.leaf = leaf;
  g_pendingWait.seconds = seconds;
  g_pendingWait.kind = kind;
}

// Implemented by the scheduler.
bool SequenceCancelled(std::uint32_t slot);
void ReportSequenceException(std::uint32_t slot);
}  // namespace detail

/// A timed sequence: a C++20 coroutine that waits with `co_await`. Lazily started: nothing runs
/// until a component starts it or another sequence awaits it.
///
/// Write sequences as member functions or free functions taking their values as parameters.
/// A capturing lambda must never be a coroutine: its captures die when the call returns.
class [[nodiscard]] Coroutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    // The sequence awaiting this one. A finished frame only suspends; the scheduler then resumes
    // the continuation from its own loop, so no frame is resumed from inside a dying one.
    Handle continuation;
    std::uint32_t slot = 0;  // the root sequence this frame runs under

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const { detail::ReportSequenceException(slot); }
  };

  /// Awaiting a nested sequence runs it at once up to its first wait, then resumes the
  /// awaiting sequence when it ends. A nested sequence that never waits costs no frame.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle parent) {
      promise_type& p = child.promise();
      p.continuation = parent;
      p.slot = parent.promise().slot;
      child.resume();
      if (detail::SequenceCancelled(p.slot)) return true;
      return !child.done();
    }
    void await_resume() const noexcept {}
    ~NestedAwaiter() {
      if (child) child.destroy();
    }
  };

  Coroutine() = default;
  Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Coroutine& operator=(Coroutine&& other) noexcept {
    if (this != &other) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() {
    if (m_handle) m_handle.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(m_handle); }
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{std::exchange(m_handle, {})}; }
  /// Gives up ownership of the frame (the scheduler takes it).
  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  explicit Coroutine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

/// Waits seconds of scaled time; stands still while the time scale is 0. Zero, fewer or NaN
/// seconds still yield to the next frame; infinite seconds wait until stopped.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::Wait(h.address(), detail::WaitKind::Scaled, seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::Wait(h.address(), detail::WaitKind::Realtime, seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const { detail::Wait(h.address(), detail::WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

/// Waits until the next physics step has run.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const { detail::Wait(h.address(), detail::WaitKind::FixedStep); }
  void await_resume() const noexcept {}
};

/// Waits until `condition` returns true; checked once a frame, from the next frame on.
template <class F>
struct WaitUntilAwaiter {
  F condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) {
    detail::g_pendingWait.test = &Test;
    detail::g_pendingWait.context = this;
    detail::Wait(h.address(), detail::WaitKind::Condition);
  }
  void await_resume() const noexcept {}
  static bool Test(void* self) {
    return static_cast<bool>(static_cast<WaitUntilAwaiter*>(self)->condition());
  }
};

template <class F>
WaitUntilAwaiter<F> WaitUntil(F condition) {
  return WaitUntilAwaiter<F>{std::move(condition)};
}

template <class F>
auto WaitWhile(F condition) {
  auto negated = [c = std::move(condition)]() mutable { return !c(); };
  return WaitUntilAwaiter<decltype(negated)>{std::move(negated)};
}

}  // namespace engine
