#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine::detail {

/// Timers bucketed by due time into a ring of fixed-width slots; timers beyond the ring's
/// horizon wait in a heap and move into the ring as it turns. A frame touches only the slots
/// its clock passed, so sleeping timers cost nothing until their slot comes round.
///
/// Each slot is a list of chunks of timers side by side, in insertion order: a due slot is read
/// front to back, so what the timers about to fire will touch is prefetched well ahead, without a
/// pointer chase per timer. Chunks live in blocks that never move and go back to a free list
/// once read, so memory follows the number of live timers, steady-state use allocates nothing,
/// and a slot being read is walked by pointer while firing pushes new timers.
template <class Payload>
class TimerWheel {
 public:
  static constexpr std::uint32_t kSlots = 1024;     // a power of two: slot = abs & (kSlots - 1)
  static constexpr double kSlotsPerSecond = 128.0;  // a horizon of 8 s
  /// Also how many timers ahead of the one firing `prefetch` is called for: far enough to hide
  /// a miss while the timers in between fire.
  static constexpr std::uint32_t kChunkTimers = 16;

  TimerWheel() = default;
  TimerWheel(const TimerWheel&) = delete;
  TimerWheel& operator=(const TimerWheel&) = delete;

  /// `due` is on the clock `Run` is given.
  void Push(double due, Payload p) { Place(due, p); }

  /// Calls `fire(payload)` for every timer due at `now` (due <= now); `prefetch(payload)` is
  /// called some timers ahead, to start loading what `fire` will touch. `fire` may push new
  /// timers; one due after `now` waits for a later call.
  template <class F, class P>
  void Run(double now, F fire, P prefetch) {
    const std::int64_t target = SlotOf(now);
    // A clock that jumps more than a turn of the ring reads each slot once, not every slot in
    // between: all the ring's timers are then in the last turn's slots.
    m_cursor = std::max(m_cursor, target - static_cast<std::int64_t>(kSlots) + 1);
    while (!m_overflow.empty() && SlotOf(m_overflow.front().due) < m_cursor + kSlots) {
      std::pop_heap(m_overflow.begin(), m_overflow.end(), Later{});
      const Node n = m_overflow.back();
      m_overflow.pop_back();
      Place(n.due, n.payload);
    }
    for (std::int64_t abs = m_cursor; abs <= target; ++abs) {
      List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
      // Detached first: firing may queue new timers into this very slot, on a list of its own.
      Chunk* c = slot.head;
      slot = List{};
      if (abs == m_appendAbs) m_appendAbs = kNoSlot;
      while (c != nullptr) {
        Chunk* const next = c->next;
        // The timer a chunk's length on is the next chunk's at the same place; reading it for
        // its payload would wait on a cold chunk, so the chunk after that is loaded a chunk early.
        const Node* ahead = next != nullptr ? next->timers.data() : nullptr;
        const Node* const aheadEnd = next != nullptr ? ahead + next->count : nullptr;
        if (next != nullptr && next->next != nullptr) {
          const char* const bytes = reinterpret_cast<const char*>(next->next);
          for (std::size_t line = 0; line < sizeof(Chunk); line += 64) __builtin_prefetch(bytes + line);
        }
        const Node* const end = c->timers.data() + c->count;
        for (const Node* t = c->timers.data(); t != end; ++t) {
          if (ahead != aheadEnd) prefetch((ahead++)->payload);
          if (t->due <= now) [[likely]] {
            fire(t->payload);
          } else {
            Place(t->due, t->payload);
          }
        }
        c->next = m_free;
        m_free = c;
        c = next;
      }
    }
    // The current slot stays open: its later timers are looked at again next frame.
    m_cursor = std::max(m_cursor, target);
  }

 private:
  struct Node {
    double due;
    Payload payload;
  };
  struct Chunk {
    Chunk* next = nullptr;  // null ends a list
    std::uint32_t count = 0;
    std::array<Node, kChunkTimers> timers;
  };
  struct List {
    Chunk* head = nullptr;
    Chunk* tail = nullptr;
  };
  struct Later {
    bool operator()(const Node& a, const Node& b) const { return a.due > b.due; }
  };
  static constexpr std::int64_t kNoSlot = std::numeric_limits<std::int64_t>::min();  // SlotOf never gives it
  static constexpr std::size_t kBlockChunks = 64;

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

  // The path every wait takes: a timer for the slot the last one went to, while its tail chunk
  // has room (the waits a frame's due timers make mostly land together). The store's address
  // then comes from the remembered chunk, not from the due time, so it need not wait for the
  // time's arithmetic. Fields are stored one by one and the payload is passed in registers: a
  // node built on the stack and copied in is read back wider than it was written, and the load
  // waits for the stores to drain.
  void Place(double due, Payload p) {
    const std::int64_t abs = std::max(SlotOf(due), m_cursor);
    if (abs == m_appendAbs) [[likely]] {
      Chunk* const c = m_appendChunk;
      const std::uint32_t n = c->count;
      if (n < kChunkTimers) [[likely]] {
        Node& node = c->timers[n];
        node.due = due;
        node.payload = p;
        c->count = n + 1;
        return;
      }
    }
    PlaceInSlot(abs, due, p);
  }

  // Any other slot, a new chunk, and a timer past the horizon: out of line, so the path above
  // stays short.
  [[gnu::noinline]] void PlaceInSlot(std::int64_t abs, double due, Payload p) {
    if (abs - m_cursor >= static_cast<std::int64_t>(kSlots)) {
      m_overflow.push_back(Node{due, p});
      std::push_heap(m_overflow.begin(), m_overflow.end(), Later{});
      return;
    }
    List& slot = m_ring[static_cast<std::size_t>(abs) & (kSlots - 1)];
    Chunk* c = slot.tail;
    if (c == nullptr || c->count == kChunkTimers) {
      c = AllocateChunk();
      if (slot.tail != nullptr) {
        slot.tail->next = c;
      } else {
        slot.head = c;
      }
      slot.tail = c;
    }
    c->timers[c->count++] = Node{due, p};
    m_appendAbs = abs;
    m_appendChunk = c;
  }

  Chunk* AllocateChunk() {
    if (m_free == nullptr) {
      m_blocks.push_back(std::make_unique<Chunk[]>(kBlockChunks));
      Chunk* const block = m_blocks.back().get();
      // Handed out in address order.
      for (std::size_t i = kBlockChunks; i-- > 0;) {
        block[i].next = m_free;
        m_free = &block[i];
      }
    }
    Chunk* const c = m_free;
    m_free = c->next;
    c->next = nullptr;
    c->count = 0;
    return c;
  }

  std::vector<std::unique_ptr<Chunk[]>> m_blocks;
  Chunk* m_free = nullptr;
  std::array<List, kSlots> m_ring{};
  std::vector<Node> m_overflow;
  std::int64_t m_cursor = 0;
  // The slot the last timer went into (kNoSlot: none, or read since) and its tail chunk.
  std::int64_t m_appendAbs = kNoSlot;
  Chunk* m_appendChunk = nullptr;
};

}  // namespace engine::detail
