/*
 * Keeps a street network as indexed nodes with two-way edges and finds shortest routes through it
 * with A*. Nodes have to be added before they are connected, since the index handed back on adding
 * is what edges, searches and routes refer to. Edge lengths, the search's estimate and route
 * lengths share one distance that ignores height, which keeps the estimate from exceeding the real
 * cost.
 */
#include "game/city/RoadGraph.h"

#include <algorithm>
#include <limits>
#include <functional>
#include <utility>

#include "engine/math/Mathf.h"

namespace Vesk {

namespace {

float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return engine::Mathf::Sqrt(dx * dx + dz * dz);
}

}  // namespace

int RoadGraph::AddNode(engine::Vector3 position) {
  m_nodes.push_back(position);
  // Keeps one edge list per node, so a node's index is valid in both vectors.
  m_edges.emplace_back();
  return nodeCount() - 1;
}

// Self-links and unknown indices are ignored. Connecting the same pair twice stores parallel
// edges.
void RoadGraph::Connect(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= nodeCount() || b >= nodeCount()) return;
  float length = FlatDistance(position(a), position(b));
  m_edges[static_cast<std::size_t>(a)].push_back({b, length});
  m_edges[static_cast<std::size_t>(b)].push_back({a, length});
  m_edgeCount += 2;
}

// Scans all nodes; a tie keeps the lowest index, and an empty graph gives -1.
int RoadGraph::Nearest(engine::Vector3 p) const {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < nodeCount(); ++i) {
    float d = FlatDistance(position(i), p);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

std::vector<int> RoadGraph::Path(int from, int to) const {
  PathScratch scratch;
  std::vector<int> path;
  Path(from, to, path, scratch);
  return path;
}

bool RoadGraph::Path(int from, int to, std::vector<int>& path, PathScratch& scratch) const {
  path.clear();
  if (from < 0 || to < 0 || from >= nodeCount() || to >= nodeCount()) return false;
  // A* with the straight-line distance, which never overestimates a street route.
  const auto n = static_cast<std::size_t>(nodeCount());
  std::vector<float>& cost = scratch.cost;
  std::vector<int>& previous = scratch.previous;
  auto& open = scratch.open;
  cost.assign(n, std::numeric_limits<float>::max());
  previous.assign(n, -1);
  open.clear();
  // Every entry comes from relaxing an edge, and a path visits each node once at most: sized for
  // the worst case at once, so a longer route later needs no growth.
  open.reserve(m_edgeCount + 1);
  path.reserve(n);
  // The standard heap puts the largest first; this ordering reverses it so the lowest estimate is
  // popped.
  const std::greater<> later;
  auto push = [&](float estimate, int node) {
    open.emplace_back(estimate, node);
    std::push_heap(open.begin(), open.end(), later);
  };
  cost[static_cast<std::size_t>(from)] = 0.0f;
  push(FlatDistance(position(from), position(to)), from);
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), later);
    const auto [estimate, node] = open.back();
    open.pop_back();
    if (node == to) break;
    float here = cost[static_cast<std::size_t>(node)];
    // A cheaper route leaves the older entry in the heap. Queued at cost 120 with 50 to go, it
    // holds 170; if the cost has since dropped to 100, 170 - 50 = 120 exceeds it and the entry is
    // skipped. The margin absorbs float rounding.
    if (estimate - FlatDistance(position(node), position(to)) > here + 1e-3f) continue;  // stale entry
    for (const Edge& e : edges(node)) {
      float through = here + e.length;
      if (through < cost[static_cast<std::size_t>(e.to)]) {
        cost[static_cast<std::size_t>(e.to)] = through;
        previous[static_cast<std::size_t>(e.to)] = node;
        push(through + FlatDistance(position(e.to), position(to)), e.to);
      }
    }
  }
  // The start has no predecessor either, so a route from a node to itself is exempt and yields
  // that single node.
  if (from != to && previous[static_cast<std::size_t>(to)] < 0) return false;
  for (int at = to; at >= 0; at = at == from ? -1 : previous[static_cast<std::size_t>(at)]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return true;
}

// Gives 0 for fewer than two nodes; indices are not checked.
float RoadGraph::Length(const std::vector<int>& path) const {
  float total = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) total += FlatDistance(position(path[i - 1]), position(path[i]));
  return total;
}

}  // namespace Vesk
