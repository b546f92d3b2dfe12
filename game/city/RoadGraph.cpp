#include "game/city/RoadGraph.h"

#include <algorithm>
#include <limits>
#include <queue>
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
  m_edges.emplace_back();
  return nodeCount() - 1;
}

void RoadGraph::Connect(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= nodeCount() || b >= nodeCount()) return;
  float length = FlatDistance(position(a), position(b));
  m_edges[static_cast<std::size_t>(a)].push_back({b, length});
  m_edges[static_cast<std::size_t>(b)].push_back({a, length});
}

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
  if (from < 0 || to < 0 || from >= nodeCount() || to >= nodeCount()) return {};
  // A* with the straight-line distance, which never overestimates a street route.
  const auto n = static_cast<std::size_t>(nodeCount());
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> previous(n, -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  cost[static_cast<std::size_t>(from)] = 0.0f;
  open.push({FlatDistance(position(from), position(to)), from});
  while (!open.empty()) {
    auto [estimate, node] = open.top();
    open.pop();
    if (node == to) break;
    float here = cost[static_cast<std::size_t>(node)];
    if (estimate - FlatDistance(position(node), position(to)) > here + 1e-3f) continue;  // stale entry
    for (const Edge& e : edges(node)) {
      float through = here + e.length;
      if (through < cost[static_cast<std::size_t>(e.to)]) {
        cost[static_cast<std::size_t>(e.to)] = through;
        previous[static_cast<std::size_t>(e.to)] = node;
        open.push({through + FlatDistance(position(e.to), position(to)), e.to});
      }
    }
  }
  if (from != to && previous[static_cast<std::size_t>(to)] < 0) return {};
  std::vector<int> path;
  for (int at = to; at >= 0; at = at == from ? -1 : previous[static_cast<std::size_t>(at)]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return path;
}

float RoadGraph::Length(const std::vector<int>& path) const {
  float total = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) total += FlatDistance(position(path[i - 1]), position(path[i]));
  return total;
}

}  // namespace Vesk
