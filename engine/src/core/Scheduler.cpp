#include "core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/GuardedCall.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

Scheduler* g_current = nullptr;

Scheduler& Current() {
  if (!g_current) throw std::logic_error("a timed sequence waited with no engine running");
  return *g_current;
}

}  // namespace

namespace detail {
PendingWait g_pendingWait;
bool SequenceCancelled(std::uint32_t slot) { return g_current && g_current->Cancelled(slot); }
void ReportSequenceException(std::uint32_t slot) { Current().ReportException(slot); }
}  // namespace detail

Scheduler::Scheduler() {
  m_slots.resize(1);  // slot 0 means "none"
  g_current = this;
}

Scheduler::~Scheduler() {
  StopAll();
  if (g_current == this) g_current = nullptr;
}

CoroutineHandle Scheduler::Start(Coroutine sequence, Component* owner, bool keepWhileInactive) {
  Coroutine::Handle root = sequence.Release();
  if (!root) return {};
  std::uint32_t index = m_freeHead;
  if (index != 0) {
    m_freeHead = m_slots[index].nextOwned;
  } else {
    index = static_cast<std::uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[index];
  s.root = root;
  s.owner = owner;
  s.used = true;
  s.cancelled = false;
  s.keepWhileInactive = keepWhileInactive;
  s.prevOwned = 0;
  s.nextOwned = 0;
  if (owner) {
    s.nextOwned = owner->m_sequenceHead;
    if (s.nextOwned) m_slots[s.nextOwned].prevOwned = index;
    owner->m_sequenceHead = index;
  }
  ++m_running;
  root.promise().slot = index;
  CoroutineHandle handle{index, s.generation};

  m_slots[index].running = true;
  root.resume();
  if (!Settle(index, handle.generation, root.done())) return {};
  return handle;
}

bool Scheduler::Cancelled(std::uint32_t slot) const {
  return slot == 0 || slot >= m_slots.size() || !m_slots[slot].used || m_slots[slot].cancelled;
}

bool Scheduler::IsRunning(CoroutineHandle handle) const {
  if (handle.index == 0 || handle.index >= m_slots.size()) return false;
  const Slot& s = m_slots[handle.index];
  return s.used && s.generation == handle.generation && !s.cancelled;
}

void Scheduler::Unlink(std::uint32_t index) {
  Slot& s = m_slots[index];
  if (!s.owner) return;
  if (s.prevOwned) {
    m_slots[s.prevOwned].nextOwned = s.nextOwned;
  } else {
    s.owner->m_sequenceHead = s.nextOwned;
  }
  if (s.nextOwned) m_slots[s.nextOwned].prevOwned = s.prevOwned;
  s.owner = nullptr;
  s.prevOwned = s.nextOwned = 0;
}

void Scheduler::Finish(std::uint32_t index) {
  Unlink(index);
  Slot& s = m_slots[index];
  Coroutine::Handle root = s.root;
  s.root = {};
  s.used = false;
  s.cancelled = false;
  ++s.generation;
  s.nextOwned = m_freeHead;
  m_freeHead = index;
  --m_running;
  // Destroying the root destroys the nested frames it awaits, which may run destructors of
  // values the sequence holds; the slot is already free so nothing re-enters it.
  if (root) root.destroy();
}

void Scheduler::Stop(CoroutineHandle handle) {
  if (!IsRunning(handle)) return;
  Slot& s = m_slots[handle.index];
  if (s.running) {
    // The sequence is on the stack right now: it ends at its next wait.
    Cancel(handle.index);
    Unlink(handle.index);
    return;
  }
  Finish(handle.index);
}

void Scheduler::StopOwned(Component& owner, bool includeKept, bool onlyKept) {
  std::uint32_t index = owner.m_sequenceHead;
  while (index) {
    std::uint32_t next = m_slots[index].nextOwned;
    const Slot& s = m_slots[index];
    bool kept = s.keepWhileInactive;
    if ((kept && includeKept) || (!kept && !onlyKept)) Stop({index, s.generation});
    index = next;
  }
}

void Scheduler::StopAll() {
  for (std::uint32_t i = 1; i < m_slots.size(); ++i)
    if (m_slots[i].used) Stop({i, m_slots[i].generation});
}

void Scheduler::ReportException(std::uint32_t slot) {
  const Component* owner = slot < m_slots.size() ? m_slots[slot].owner : nullptr;
  if (owner)
    detail::LogCaughtException("a sequence", owner);
  else
    detail::LogCaughtException("an ownerless sequence");
  if (slot < m_slots.size() && m_slots[slot].used) Cancel(slot);
}

void Scheduler::Cancel(std::uint32_t slot) {
  Slot& s = m_slots[slot];
  if (s.cancelled) return;
  s.cancelled = true;
  ++s.generation;  // its queued waits, if any, are dropped as they come up
}

// The path of every due timer: kept inline in the frame's loops, the rare cases out of line.
// `w` lies in storage that the resume does not touch (a chunk being read, a taken list), so it
// is read again after the resume rather than held across it: the loops keep their registers.
[[gnu::always_inline]] inline void Scheduler::Resume(const Wake& w) {
  if (m_slots[w.slot].generation != w.generation) return;
  m_slots[w.slot].running = true;
  Coroutine::Handle::from_address(w.leaf).resume();
  const auto h = Coroutine::Handle::from_address(w.leaf);
  if (h.done()) [[unlikely]]
    return ResumeAwaiting(w.slot, w.generation, h);
  Settle(w.slot, w.generation, false);
}

[[gnu::noinline]] void Scheduler::ResumeAwaiting(std::uint32_t slot, std::uint32_t generation,
                                                 Coroutine::Handle h) {
  // A finished nested frame only suspends; hand control to the frame that awaits it.
  while (h.done() && !m_slots[slot].cancelled && h.promise().continuation) {
    h = h.promise().continuation;
    h.resume();
  }
  // The chain stops at a frame still waiting (so the root waits too) or at the finished root,
  // the one frame without a continuation: no need to look at the root's own frame.
  Settle(slot, generation, h.done());
}

// After a resume: a sequence that ended or was stopped while it ran is finished (false);
// otherwise the wait it left is queued (true). The wait is taken in any case, so it is queued
// once, and a sequence suspended on an awaiter of its own leaves none and is not queued.
[[gnu::always_inline]] inline bool Scheduler::Settle(std::uint32_t slot, std::uint32_t generation,
                                                     bool ended) {
  Slot& s = m_slots[slot];  // looked up again: the resume may have grown the slots
  s.running = false;
  detail::PendingWait& wait = detail::g_pendingWait;
  const detail::WaitKind kind = wait.kind;
  wait.kind = detail::WaitKind::None;
  if (ended || s.cancelled) [[unlikely]] {
    Finish(slot);
    return false;
  }
  if (kind == detail::WaitKind::Scaled) [[likely]] {
    const double due = m_scaledNow + wait.seconds;
    if (due > m_scaledNow) [[likely]] {
      m_scaled.Push(due, Wake{slot, generation, wait.leaf});
      return true;
    }
  }
  Queue(slot, generation, kind, wait);
  return true;
}

namespace {
// A timer's due time on `now`'s clock, or none for zero, negative and NaN lengths (they wait one
// frame). A length too short to move the clock is due at its next tick: never in the frame the
// wait was made, as a timer wakes only once its clock is past the time it was made at.
bool DueTime(double now, float seconds, double& due) {
  if (!(seconds > 0.0f)) return false;
  due = now + seconds;
  if (!(due > now)) due = std::nextafter(now, std::numeric_limits<double>::infinity());
  return true;
}
}  // namespace

// Every wait but a scaled timer's that moves the clock.
[[gnu::noinline]] void Scheduler::Queue(std::uint32_t slot, std::uint32_t generation, detail::WaitKind kind,
                                        const detail::PendingWait& wait) {
  const Wake wake{slot, generation, wait.leaf};
  double due = 0.0;
  switch (kind) {
    case detail::WaitKind::Scaled:
    case detail::WaitKind::Realtime: {
      const bool scaled = kind == detail::WaitKind::Scaled;
      if (DueTime(scaled ? m_scaledNow : m_realNow, wait.seconds, due)) {
        (scaled ? m_scaled : m_realtime).Push(due, wake);
      } else {
        m_nextFrame.push_back(wake);
      }
      break;
    }
    case detail::WaitKind::NextFrame: m_nextFrame.push_back(wake); break;
    case detail::WaitKind::FixedStep: m_fixedStep.push_back(wake); break;
    case detail::WaitKind::Condition: m_conditions.push_back(Condition{wake, wait.test, wait.context}); break;
    case detail::WaitKind::None:  // suspended on an awaiter of its own: nothing to queue
      break;
  }
}

void Scheduler::ResumeFrame(double scaledTime, double realTime, std::uint64_t frame) {
  SetClocks(scaledTime, realTime, frame);
  // Taken first: a sequence that a timer wakes and that then waits a frame must not run twice.
  m_nextFrameTaken.swap(m_nextFrame);
  auto fire = [this](const Wake& w) { Resume(w); };
  // Sleeping sequences' frames are cold: start loading the ones about to be resumed.
  // A frame's resume point and its locals may sit on the line after its start.
  auto prefetch = [this](const Wake& w) {
    __builtin_prefetch(w.leaf);
    __builtin_prefetch(static_cast<const char*>(w.leaf) + 63);
    __builtin_prefetch(&m_slots[w.slot]);
  };
  m_scaled.Run(scaledTime, fire, prefetch);
  m_realtime.Run(realTime, fire, prefetch);
  m_conditionsTaken.swap(m_conditions);
  for (const Condition& c : m_conditionsTaken) {
    if (!Live(c.wake)) continue;
    bool holds = false;
    try {
      holds = c.test(c.context);
    } catch (...) {
      ReportException(c.wake.slot);
      if (!m_slots[c.wake.slot].running) Finish(c.wake.slot);
      continue;
    }
    if (holds) {
      Resume(c.wake);
    } else {
      m_conditions.push_back(c);
    }
  }
  m_conditionsTaken.clear();
  for (const Wake& w : m_nextFrameTaken) Resume(w);
  m_nextFrameTaken.clear();
}

void Scheduler::ResumeFixedStep() {
  m_fixedStepTaken.swap(m_fixedStep);
  for (const Wake& w : m_fixedStepTaken) Resume(w);
  m_fixedStepTaken.clear();
}

}  // namespace engine
