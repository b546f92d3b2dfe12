#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::detail {

/// Timers bucketed by due time into a ring of fixed-width slots; timers beyond the ring's
/// horizon wait in a heap and move into the ring as it turns. A frame touches only the slots
/// its clock passed, so sleeping timers cost nothing until their slot comes round.
/// Order within one slot is insertion order.
template <class Payload>
class TimerWheel {
 public:
  static constexpr int kSlots = 1024;
  static constexpr double kWidth = 1.0 / 128.0;  // seconds per slot: a horizon of 8 s

  struct Timer {
    double due;
    std::uint64_t frame;  // the frame the wait began in
    Payload payload;
  };

  bool Empty() const { return m_count == 0; }
  std::size_t Size() const { return m_count; }

  void Push(double due, std::uint64_t frame, const Payload& p) {
    ++m_count;
    Place(Timer{due, frame, p});
  }

  /// Calls `fire(payload)` for every timer due at `now` that began before `frame`.
  template <class F>
  void Run(double now, std::uint64_t frame, F&& fire) {
    const std::int64_t target = SlotOf(now);
    while (!m_overflow.empty() && SlotOf(m_overflow.front().due) < m_cursor + kSlots) {
      std::pop_heap(m_overflow.begin(), m_overflow.end(), Later);
      Timer t = m_overflow.back();
      m_overflow.pop_back();
      Place(t);
    }
    for (std::int64_t abs = m_cursor; abs <= target; ++abs) {
      std::vector<Timer>& slot = m_ring[static_cast<std::size_t>(abs % kSlots)];
      if (slot.empty()) continue;
      // Taken out first: firing may queue new timers into this very slot.
      m_taken.swap(slot);
      for (const Timer& t : m_taken) {
        if (t.due <= now && t.frame != frame) {
          --m_count;
          fire(t.payload);
        } else {
          Place(t);
        }
      }
      m_taken.clear();
    }
    // The current slot stays open: its later timers are looked at again next frame.
    m_cursor = std::max(m_cursor, target);
  }

  void Clear() {
    for (auto& s : m_ring) s.clear();
    m_overflow.clear();
    m_count = 0;
  }

 private:
  static std::int64_t SlotOf(double t) { return static_cast<std::int64_t>(std::floor(t / kWidth)); }
  static bool Later(const Timer& a, const Timer& b) { return a.due > b.due; }

  void Place(const Timer& t) {
    std::int64_t abs = std::max(SlotOf(t.due), m_cursor);
    if (abs - m_cursor >= kSlots) {
      m_overflow.push_back(t);
      std::push_heap(m_overflow.begin(), m_overflow.end(), Later);
    } else {
      m_ring[static_cast<std::size_t>(abs % kSlots)].push_back(t);
    }
  }

  std::array<std::vector<Timer>, kSlots> m_ring;
  std::vector<Timer> m_overflow;
  std::vector<Timer> m_taken;
  std::int64_t m_cursor = 0;
  std::size_t m_count = 0;
};

}  // namespace engine::detail
