#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"

namespace Vesk {

/// The street network as intersections joined by drivable segments, for route planning.
class RoadGraph {
 public:
  struct Edge {
    int to = 0;
    float length = 0.0f;
  };

  int AddNode(engine::Vector3 position);
  /// Both directions; ignored for an unknown or identical pair.
  void Connect(int a, int b);

  int nodeCount() const { return static_cast<int>(m_nodes.size()); }
  engine::Vector3 position(int node) const { return m_nodes[static_cast<std::size_t>(node)]; }
  const std::vector<Edge>& edges(int node) const { return m_edges[static_cast<std::size_t>(node)]; }

  /// The node closest to `p` in the ground plane; -1 when the graph is empty.
  int Nearest(engine::Vector3 p) const;
  /// Working storage of a search, kept by a caller that plans often.
  struct PathScratch {
    std::vector<float> cost;
    std::vector<int> previous;
    std::vector<std::pair<float, int>> open;
  };
  /// Shortest node path from `from` to `to`, both included; empty when unreachable.
  std::vector<int> Path(int from, int to) const;
  /// The same into `path` (false and empty when unreachable); allocates nothing once `path` and
  /// `scratch` have grown to the graph.
  bool Path(int from, int to, std::vector<int>& path, PathScratch& scratch) const;
  /// Length of a node path in metres.
  float Length(const std::vector<int>& path) const;

 private:
  std::vector<engine::Vector3> m_nodes;
  std::vector<std::vector<Edge>> m_edges;
  std::size_t m_edgeCount = 0;  // both directions
};

}  // namespace Vesk
