#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine::detail {

/// Timers bucketed by due time into a ring of fixed-width slots; timers beyond the ring's
/// horizon wait in a heap and move into the ring as it turns. A frame touches only the slots
/// its clock passed, so sleeping timers cost nothing until their slot comes round.
///
/// Timers live in one pool and each slot is a linked list through it (insertion order), so
/// memory follows the number of live timers and steady-state use allocates nothing.
template <class Payload>
class TimerWheel {
 public:
  static constexpr std::uint32_t kSlots = 1024;     // a power of two: slot = abs & (kSlots - 1)
  static constexpr double kSlotsPerSecond = 128.0;  // a horizon of 8 s

  bool Empty() const { return m_count == 0; }
  std::size_t Size() const { return m_count; }

  void Push(double due, std::uint64_t frame, const Payload& p) {
    ++m_count;
    std::uint32_t n = Allocate();
    m_pool[n] = Node{due, frame, p, 0};
    Place(n);
  }

  /// Calls `fire(payload)` for every timer due at `now` that began before `frame`;
  /// `prefetch(payload)` is called one timer ahead, to start loading what `fire` will touch.
  template <class F, class P>
  void Run(double now, std::uint64_t frame, F&& fire, P&& prefetch) {
    const std::int64_t target = SlotOf(now);
    while (!m_overflow.empty() && SlotOf(m_pool[m_overflow.front()].due) < m_cursor + kSlots) {
      std::pop_heap(m_overflow.begin(), m_overflow.end(), Later{m_pool});
      std::uint32_t n = m_overflow.back();
      m_overflow.pop_back();
      Place(n);
    }
    for (std::int64_t abs = m_cursor; abs <= target; ++abs) {
      List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
      // Detached first: firing may queue new timers into this very slot.
      std::uint32_t n = slot.head;
      slot = List{};
      while (n != 0) {
        // `fire` may grow the pool: copy out before calling it.
        const Node node = m_pool[n];
        if (node.next != 0) prefetch(m_pool[node.next].payload);
        if (node.due <= now && node.frame != frame) {
          Free(n);
          --m_count;
          fire(node.payload);
        } else {
          m_pool[n].next = 0;
          Place(n);
        }
        n = node.next;
      }
    }
    // The current slot stays open: its later timers are looked at again next frame.
    m_cursor = std::max(m_cursor, target);
  }

  void Clear() {
    m_ring.fill(List{});
    m_overflow.clear();
    m_pool.resize(1);
    m_free = 0;
    m_count = 0;
  }

 private:
  struct Node {
    double due;
    std::uint64_t frame;  // the frame the wait began in
    Payload payload;
    std::uint32_t next;  // 0 ends a list
  };
  struct List {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
  };
  struct Later {
    const std::vector<Node>& pool;
    bool operator()(std::uint32_t a, std::uint32_t b) const { return pool[a].due > pool[b].due; }
  };

  // Floor without a libm call: this runs for every timer queued or looked at.
  static std::int64_t SlotOf(double t) {
    const double x = t * kSlotsPerSecond;
    const auto i = static_cast<std::int64_t>(x);
    return i - static_cast<std::int64_t>(x < static_cast<double>(i));
  }

  std::uint32_t Allocate() {
    if (m_free != 0) {
      std::uint32_t n = m_free;
      m_free = m_pool[n].next;
      return n;
    }
    m_pool.emplace_back();
    return static_cast<std::uint32_t>(m_pool.size() - 1);
  }

  void Free(std::uint32_t n) {
    m_pool[n].next = m_free;
    m_free = n;
  }

  void Place(std::uint32_t n) {
    std::int64_t abs = std::max(SlotOf(m_pool[n].due), m_cursor);
    if (abs - m_cursor >= static_cast<std::int64_t>(kSlots)) {
      m_overflow.push_back(n);
      std::push_heap(m_overflow.begin(), m_overflow.end(), Later{m_pool});
      return;
    }
    List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
    if (slot.tail != 0) {
      m_pool[slot.tail].next = n;
    } else {
      slot.head = n;
    }
    slot.tail = n;
  }

  std::vector<Node> m_pool = std::vector<Node>(1);  // node 0 is the end marker
  std::uint32_t m_free = 0;
  std::array<List, kSlots> m_ring{};
  std::vector<std::uint32_t> m_overflow;
  std::int64_t m_cursor = 0;
  std::size_t m_count = 0;
};

}  // namespace engine::detail
