#pragma once

#include "world/LaneGraph.h"

#include <vector>

namespace citybus {

// Where ways through the lane network meet: the arcs through junctions, across lane changes and
// into merges, and which of them cannot be driven at the same time. An arc runs from an entry
// node (where a car still chooses its way) through the nodes inside a junction to the first
// node of the lane it ends in. Two arcs conflict when they cross, end on the same node, or
// pass closer than a car's width; arcs from the same entry never do (their cars queue), nor do
// arcs one after the other.
class JunctionConflicts {
public:
  // Centre lines closer than this (metres) put two cars' bodies in touch.
  static constexpr float kClearance = 2.8f;

  struct Arc {
    int entry = -1;
    int exit = -1;
    std::vector<int> nodes; // entry first, exit last
    bool changesLane = false;
    // A turn into a street with one lane its way: a long vehicle straightening out of it swings
    // over the oncoming lane.
    bool turnsIntoNarrow = false;
    float length = 0.0f; // metres along its nodes, level
    glm::vec2 low{0.0f}; // the arc's extent on the ground (x, z)
    glm::vec2 high{0.0f};
  };

  JunctionConflicts() = default;
  explicit JunctionConflicts(const LaneGraph& lanes, float clearance = kClearance);

  const std::vector<Arc>& Arcs() const { return arcs_; }
  // The arc from `entry` whose next node is `next`; -1 when that step is plain lane.
  int ArcFrom(int entry, int next) const;
  // The arc a node lies inside (neither its entry nor its exit); -1 when none does.
  int ArcThrough(int node) const;
  // Some arc starts at this node.
  bool IsEntry(int node) const;
  // Every arc that starts at this node.
  const std::vector<int>& ArcsFrom(int entry) const {
    return fromNode_[static_cast<std::size_t>(entry)];
  }
  bool Conflict(int a, int b) const;
  const std::vector<int>& ConflictsOf(int arc) const {
    return conflicts_[static_cast<std::size_t>(arc)];
  }

private:
  void FindArcs(const LaneGraph& lanes);
  void MarkNarrowTurns(const LaneGraph& lanes);
  bool Meet(const Arc& a, const Arc& b, const LaneGraph& lanes, float clearance) const;

  std::vector<Arc> arcs_;
  std::vector<std::vector<int>> conflicts_;
  std::vector<std::vector<int>> fromNode_; // arcs starting at each node
  std::vector<int> through_;               // the arc each inner node belongs to
};

} // namespace citybus
