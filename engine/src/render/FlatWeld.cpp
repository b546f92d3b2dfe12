/*
 * Turns a flat-shaded triangle list into an interleaved vertex buffer with shared corners. For
 * each triangle WeldFlat first settles which corner comes last and carries the normal and colour,
 * then looks up or adds the other two by position alone. Two maps drive this: one finds the first
 * vertex made at a position, the other finds vertices whose normal and colour are already fixed.
 */
#include "render/FlatWeld.h"

#include <array>
#include <bit>
#include <unordered_map>

namespace engine::detail {

namespace {

// Exact bit patterns: corners are shared only where they are the same point.
template <std::size_t N>
struct Key {
  std::array<std::uint32_t, N> bits;
  bool operator==(const Key&) const = default;
};

template <std::size_t N>
struct KeyHash {
  std::size_t operator()(const Key<N>& k) const {
    std::size_t h = 1469598103934665603ull;
    // Multiplying after each xor makes the order of the words count. The hash only picks a bucket;
    // equality still compares all the bits.
    for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};

Key<3> PositionKey(Vector3 p) {
  return {{std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z)}};
}

Key<10> FullKey(Vector3 p, Vector3 n, Color c) {
  return {{std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z),
           std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y), std::bit_cast<std::uint32_t>(n.z),
           std::bit_cast<std::uint32_t>(c.r), std::bit_cast<std::uint32_t>(c.g), std::bit_cast<std::uint32_t>(c.b),
           std::bit_cast<std::uint32_t>(c.a)}};
}

}  // namespace

FlatVertices WeldFlat(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                      const std::vector<Color>& colors, const std::vector<std::uint32_t>& indices) {
  FlatVertices out;
  const bool colored = !colors.empty() && colors.size() == positions.size();
  // Set before the first add, because vertexCount divides by the stride to get the next id.
  out.stride = colored ? 10 : 6;
  out.indices.reserve(indices.size());
  std::unordered_map<Key<3>, std::uint32_t, KeyHash<3>> anyAt;
  std::unordered_map<Key<10>, std::uint32_t, KeyHash<10>> exact;
  std::vector<bool> claimed;  // its normal and colour are some triangle's; else still free to take
  anyAt.reserve(positions.size());
  exact.reserve(positions.size());
  const auto stride = static_cast<std::size_t>(out.stride);

  auto add = [&](Vector3 p, Vector3 n, Color c, bool claim) {
    const auto id = static_cast<std::uint32_t>(out.vertexCount());
    out.interleaved.insert(out.interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    if (colored) out.interleaved.insert(out.interleaved.end(), {c.r, c.g, c.b, c.a});
    claimed.push_back(claim);
    if (claim) exact.emplace(FullKey(p, n, c), id);
    // emplace keeps the first vertex at a position. Later ones there are made only when that first
    // is claimed, and are born claimed, so a free vertex is always the one this map finds.
    anyAt.emplace(PositionKey(p), id);
    return id;
  };
  auto claim = [&](std::uint32_t id, Vector3 p, Vector3 n, Color c) {
    // This pointer holds only until the next add, which may move the buffer.
    float* v = &out.interleaved[id * stride];
    v[3] = n.x, v[4] = n.y, v[5] = n.z;
    if (colored) v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    claimed[id] = true;
    exact.emplace(FullKey(p, n, c), id);
  };

  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t last = indices[t + 2];
    // One bad index skips the whole triangle, so the output can have fewer indices than the input.
    if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() || last >= positions.size()) continue;
    const Vector3 n = last < normals.size() ? normals[last] : Vector3::Up();
    const Color c = colored ? colors[last] : Color::White();
    const Vector3 p[3] = {positions[indices[t]], positions[indices[t + 1]], positions[last]};

    // The provoking corner, best first: one already carrying this normal and colour; a shared
    // corner nobody has claimed; a corner not made yet (so it is shared too); else a new last one.
    int k = -1;
    std::uint32_t provoking = 0;
    for (int i = 0; i < 3 && k < 0; ++i)
      if (auto it = exact.find(FullKey(p[i], n, c)); it != exact.end()) k = i, provoking = it->second;
    for (int i = 0; i < 3 && k < 0; ++i)
      if (auto it = anyAt.find(PositionKey(p[i])); it != anyAt.end() && !claimed[it->second]) {
        k = i, provoking = it->second;
        claim(provoking, p[i], n, c);
      }
    for (int i = 0; i < 3 && k < 0; ++i)
      if (!anyAt.contains(PositionKey(p[i]))) k = i, provoking = add(p[i], n, c, true);
    // All three corners are claimed with other values, so the position gets a second vertex.
    if (k < 0) k = 2, provoking = add(p[2], n, c, true);
    // Turning the triangle keeps its winding.
    for (int step = 1; step <= 2; ++step) {
      // With k = 0 the order becomes p1, p2, p0, and with k = 1 it is p2, p0, p1: rotations, never
      // a mirror.
      const Vector3 q = p[(k + step) % 3];
      auto it = anyAt.find(PositionKey(q));
      // A corner added here holds this triangle's normal only as a filler, until some later
      // triangle claims it.
      out.indices.push_back(it != anyAt.end() ? it->second : add(q, n, c, false));
    }
    out.indices.push_back(provoking);
  }
  return out;
}

}  // namespace engine::detail
