#pragma once

#include <cstdint>
#include <vector>

#include "core/TimerWheel.h"
#include "engine/coroutine/Coroutine.h"

namespace engine {

class Component;

/// Runs timed sequences. Each root sequence has a slot; waits are queued by kind (scaled and real
/// timers on timer wheels, next frame, next physics step, conditions) and checked once a frame.
/// Stopping bumps the slot's generation, so queued waits of a stopped sequence are skipped.
/// A sequence's wait is queued here after the resume that made it (see detail::PendingWait).
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Runs `sequence` at once up to its first wait. `owner` may be null (an ownerless sequence).
  /// `keepWhileInactive` sequences end only when the owner is destroyed (delayed calls).
  CoroutineHandle Start(Coroutine sequence, Component* owner, bool keepWhileInactive = false);
  void Stop(CoroutineHandle handle);
  bool IsRunning(CoroutineHandle handle) const;
  /// Stops the owner's sequences; `includeKept` also stops its delayed calls.
  void StopOwned(Component& owner, bool includeKept, bool onlyKept = false);
  void StopAll();

  /// Frame step 5: due timers, conditions that now hold, and next-frame waits.
  void ResumeFrame(double scaledTime, double realTime, std::uint64_t frame);
  /// After each physics step.
  void ResumeFixedStep();

  std::size_t RunningCount() const { return m_running; }
  bool Cancelled(std::uint32_t slot) const;

  void ReportException(std::uint32_t slot);

  /// Where timers measure from; the engine sets both at the start of each frame.
  void SetClocks(double scaledTime, double realTime, std::uint64_t frame) {
    m_scaledNow = scaledTime;
    m_realNow = realTime;
    m_frame = frame;
  }

 private:
  // 32 bytes, two to a cache line: a frame of many due timers reads one slot per resume.
  struct Slot {
    Coroutine::Handle root;
    Component* owner = nullptr;
    // Bumped when the sequence ends or is cancelled: a queued wait is live while it matches.
    std::uint32_t generation = 1;
    std::uint32_t prevOwned = 0;
    // The owner's next sequence; while the slot is free, the next free slot.
    std::uint32_t nextOwned = 0;
    bool used = false;
    bool running = false;
    bool cancelled = false;
    bool keepWhileInactive = false;
  };
  struct Wake {
    std::uint32_t slot;
    std::uint32_t generation;
    void* leaf;
  };
  struct Condition {
    Wake wake;
    bool (*test)(void*);
    void* context;
  };

  bool Live(const Wake& w) const { return m_slots[w.slot].generation == w.generation; }
  void Resume(const Wake& w);
  void ResumeAwaiting(std::uint32_t slot, std::uint32_t generation, Coroutine::Handle h);
  bool Settle(std::uint32_t slot, std::uint32_t generation, bool ended);
  void Queue(std::uint32_t slot, std::uint32_t generation, detail::WaitKind kind,
             const detail::PendingWait& wait);
  void Cancel(std::uint32_t slot);
  void Finish(std::uint32_t slot);
  void Unlink(std::uint32_t slot);

  std::vector<Slot> m_slots;
  std::uint32_t m_freeHead = 0;
  std::size_t m_running = 0;
  detail::TimerWheel<Wake> m_scaled;
  detail::TimerWheel<Wake> m_realtime;
  std::vector<Wake> m_nextFrame;
  std::vector<Wake> m_nextFrameTaken;
  std::vector<Wake> m_fixedStep;
  std::vector<Wake> m_fixedStepTaken;
  std::vector<Condition> m_conditions;
  std::vector<Condition> m_conditionsTaken;
  double m_scaledNow = 0.0;
  double m_realNow = 0.0;
  std::uint64_t m_frame = 0;
};

}  // namespace engine
