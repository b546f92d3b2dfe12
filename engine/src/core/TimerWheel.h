#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

/// Timers bucketed by due time into a ring of fixed-width slots; timers beyond the ring's
/// horizon wait in a heap and move into the ring as it turns. A frame touches only the slots
/// its clock passed, so sleeping timers cost nothing until their slot comes round.
///
/// Each slot is a list of chunks of timers side by side, in insertion order: a due slot is read
/// front to back, so what the timers about to fire will touch is prefetched well ahead, without a
/// pointer chase per timer. Chunks come from one pool and go back to it once read, so memory
/// follows the number of live timers and steady-state use allocates nothing.
template <class Payload>
class TimerWheel {
 public:
  static constexpr std::uint32_t kSlots = 1024;     // a power of two: slot = abs & (kSlots - 1)
  static constexpr double kSlotsPerSecond = 128.0;  // a horizon of 8 s
  static constexpr std::uint32_t kChunkTimers = 16;
  /// How many timers ahead of the one firing `prefetch` is called for: far enough to hide a miss
  /// while the timers in between fire.
  static constexpr std::uint32_t kPrefetchAhead = 16;

  bool Empty() const { return m_count == 0; }
  std::size_t Size() const { return m_count; }

  void Push(double due, std::uint64_t frame, Payload p) {
    ++m_count;
    Place(due, frame, p);
  }

  /// Calls `fire(payload)` for every timer due at `now` that began before `frame`;
  /// `prefetch(payload)` is called some timers ahead, to start loading what `fire` will touch.
  /// `fire` may push new timers; they wait at least until the next frame.
  template <class F, class P>
  void Run(double now, std::uint64_t frame, F&& fire, P&& prefetch) {
    const std::int64_t target = SlotOf(now);
    while (!m_overflow.empty() && SlotOf(m_overflow.front().due) < m_cursor + kSlots) {
      std::pop_heap(m_overflow.begin(), m_overflow.end(), Later{});
      const Node n = m_overflow.back();
      m_overflow.pop_back();
      Place(n.due, n.frame, n.payload);
    }
    for (std::int64_t abs = m_cursor; abs <= target; ++abs) {
      List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
      // Detached first: firing may queue new timers into this very slot.
      std::uint32_t c = slot.head;
      slot = List{};
      while (c != 0) {
        // Indexes, not references: `fire` may grow the pool.
        const std::uint32_t count = m_chunks[c].count;
        const std::uint32_t next = m_chunks[c].next;
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t ahead = i + kPrefetchAhead;
          if (ahead < count) {
            prefetch(m_chunks[c].timers[ahead].payload);
          } else if (next != 0 && ahead - count < m_chunks[next].count) {
            prefetch(m_chunks[next].timers[ahead - count].payload);
          }
          const Node node = m_chunks[c].timers[i];
          if (node.due <= now && node.frame != frame) {
            --m_count;
            fire(node.payload);
          } else {
            Place(node.due, node.frame, node.payload);
          }
        }
        m_chunks[c].next = m_free;
        m_free = c;
        c = next;
      }
    }
    // The current slot stays open: its later timers are looked at again next frame.
    m_cursor = std::max(m_cursor, target);
  }

  void Clear() {
    m_ring.fill(List{});
    m_overflow.clear();
    m_chunks.resize(1);
    m_free = 0;
    m_count = 0;
  }

 private:
  struct Node {
    double due;
    std::uint64_t frame;  // the frame the wait began in
    Payload payload;
  };
  struct Chunk {
    std::array<Node, kChunkTimers> timers;
    std::uint32_t count = 0;
    std::uint32_t next = 0;  // 0 ends a list
  };
  struct List {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
  };
  struct Later {
    bool operator()(const Node& a, const Node& b) const { return a.due > b.due; }
  };

  // Any order-keeping map from time to slot serves: a timer due by `now` is then in a slot at or
  // before now's, and one in an earlier slot is due. Truncation is the cheapest such map (this
  // runs for every timer queued); the clamp keeps the cast defined and sends endless waits to
  // the heap, where they cost nothing.
  static std::int64_t SlotOf(double t) {
    constexpr double kFar = 4.0e18;
    const double x = t * kSlotsPerSecond;
    // One test for both ends; NaN goes to the front, as due at once.
    if (std::fabs(x) < kFar) [[likely]]
      return static_cast<std::int64_t>(x);
    return x > 0.0 ? static_cast<std::int64_t>(kFar) : -static_cast<std::int64_t>(kFar);
  }

  std::uint32_t AllocateChunk() {
    std::uint32_t c = m_free;
    if (c != 0) {
      m_free = m_chunks[c].next;
    } else {
      c = static_cast<std::uint32_t>(m_chunks.size());
      m_chunks.emplace_back();
    }
    m_chunks[c].count = 0;
    m_chunks[c].next = 0;
    return c;
  }

  // The common case inline; a timer past the horizon and a full tail chunk out of line, so the
  // path every wait takes stays short. Fields are stored one by one and the payload is passed
  // in registers: a node or payload built on the stack and copied in is read back wider than it
  // was written, and the load waits for the stores to drain.
  void Place(double due, std::uint64_t frame, Payload p) {
    const std::int64_t abs = std::max(SlotOf(due), m_cursor);
    if (abs - m_cursor >= static_cast<std::int64_t>(kSlots)) return PlaceFar(due, frame, p);
    List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
    if (slot.tail == 0 || m_chunks[slot.tail].count == kChunkTimers)
      return PlaceInNewChunk(slot, due, frame, p);
    Chunk& chunk = m_chunks[slot.tail];
    Node& n = chunk.timers[chunk.count++];
    n.due = due;
    n.frame = frame;
    n.payload = p;
  }

  [[gnu::noinline]] void PlaceFar(double due, std::uint64_t frame, Payload p) {
    m_overflow.push_back(Node{due, frame, p});
    std::push_heap(m_overflow.begin(), m_overflow.end(), Later{});
  }

  [[gnu::noinline]] void PlaceInNewChunk(List& slot, double due, std::uint64_t frame, Payload p) {
    const std::uint32_t c = AllocateChunk();
    if (slot.tail != 0) {
      m_chunks[slot.tail].next = c;
    } else {
      slot.head = c;
    }
    slot.tail = c;
    m_chunks[c].timers[0] = Node{due, frame, p};
    m_chunks[c].count = 1;
  }

  std::vector<Chunk> m_chunks = std::vector<Chunk>(1);  // chunk 0 is the end marker
  std::uint32_t m_free = 0;
  std::array<List, kSlots> m_ring{};
  std::vector<Node> m_overflow;
  std::int64_t m_cursor = 0;
  std::size_t m_count = 0;
};

}  // namespace engine::detail
