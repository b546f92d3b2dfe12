#include "core/Scheduler.h"

#include <algorithm>
#include <exception>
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
bool SequenceCancelled(std::uint32_t slot) { return g_current && g_current->Cancelled(slot); }
void SuspendScaled(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  Current().QueueScaled(slot, leaf, seconds);
}
void SuspendRealtime(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  Current().QueueRealtime(slot, leaf, seconds);
}
void SuspendNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf) {
  Current().QueueNextFrame(slot, leaf);
}
void SuspendFixedStep(std::uint32_t slot, std::coroutine_handle<> leaf) {
  Current().QueueFixedStep(slot, leaf);
}
void SuspendCondition(std::uint32_t slot, std::coroutine_handle<> leaf, bool (*test)(void*), void* context) {
  Current().QueueCondition(slot, leaf, test, context);
}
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
  m_slots[index].running = false;
  if (root.done() || m_slots[index].cancelled) {
    Finish(index);
    return {};
  }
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
    s.cancelled = true;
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
  if (slot < m_slots.size() && m_slots[slot].used) m_slots[slot].cancelled = true;
}

Scheduler::Wake Scheduler::MakeWake(std::uint32_t slot, std::coroutine_handle<> leaf) const {
  return Wake{slot, m_slots[slot].generation, leaf.address()};
}

bool Scheduler::Live(const Wake& w) const {
  const Slot& s = m_slots[w.slot];
  return s.used && s.generation == w.generation && !s.cancelled;
}

void Scheduler::Resume(const Wake& w) {
  if (!Live(w)) return;
  Slot& s = m_slots[w.slot];
  s.running = true;
  auto h = Coroutine::Handle::from_address(w.leaf);
  h.resume();
  // A finished nested frame only suspends; hand control to the frame that awaits it.
  while (h.done() && !m_slots[w.slot].cancelled && h.promise().continuation) {
    h = h.promise().continuation;
    h.resume();
  }
  Slot& after = m_slots[w.slot];
  after.running = false;
  // The chain stops at a frame still waiting (so the root waits too) or at the finished root,
  // the one frame without a continuation: no need to look at the root's own frame.
  if (after.cancelled || h.done()) Finish(w.slot);
}

// The timed waits' fast path: `slot` comes from a frame this scheduler started, so it is in range
// (slot 0 is never in use). Zero, negative and NaN lengths wait one frame.
void Scheduler::QueueScaled(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  const Slot& s = m_slots[slot];
  if (!s.used || s.cancelled) return;
  if (!(seconds > 0.0f)) return QueueNextFrame(slot, leaf);
  m_scaled.Push(m_scaledNow + seconds, m_frame, Wake{slot, s.generation, leaf.address()});
}

void Scheduler::QueueRealtime(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  const Slot& s = m_slots[slot];
  if (!s.used || s.cancelled) return;
  if (!(seconds > 0.0f)) return QueueNextFrame(slot, leaf);
  m_realtime.Push(m_realNow + seconds, m_frame, Wake{slot, s.generation, leaf.address()});
}

void Scheduler::QueueNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf) {
  if (Cancelled(slot)) return;
  m_nextFrame.push_back(MakeWake(slot, leaf));
}

void Scheduler::QueueFixedStep(std::uint32_t slot, std::coroutine_handle<> leaf) {
  if (Cancelled(slot)) return;
  m_fixedStep.push_back(MakeWake(slot, leaf));
}

void Scheduler::QueueCondition(std::uint32_t slot, std::coroutine_handle<> leaf, bool (*test)(void*),
                               void* context) {
  if (Cancelled(slot)) return;
  m_conditions.push_back(Condition{MakeWake(slot, leaf), test, context});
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
  m_scaled.Run(scaledTime, frame, fire, prefetch);
  m_realtime.Run(realTime, frame, fire, prefetch);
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
