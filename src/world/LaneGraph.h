#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// One waypoint of a lane network: where it is, which way traffic runs through it, and which
// nodes follow. `route`, `direction`, `lane` and `along` say which street lane it belongs to
// (route -1: inside a junction).
struct LaneNode {
  glm::vec3 position{0.0f};
  glm::vec3 heading{0.0f, 0.0f, 1.0f};
  std::vector<int> next;
  bool stop = false;
  int route = -1;
  int direction = 0;
  int lane = 0;
  float along = 0.0f;
};

// The lane network as a graph: nodes and their successors, and the checks and searches the
// worlds and the traffic rely on.
class LaneGraph {
public:
  int Add(const LaneNode& node);
  void Link(int from, int to);
  // Nodes from `from` to `to` along a straight line, neither end included, no further apart
  // than `spacing`; linked in order from `from` to `to`.
  void LinkStraight(int from, int to, float spacing);
  // A quarter turn from `from` (heading along its heading) to `to` (along its heading), as an
  // elliptic arc tangent to both, with nodes no further apart than `spacing`.
  void LinkTurn(int from, int to, float spacing);

  const std::vector<LaneNode>& Nodes() const { return nodes_; }
  LaneNode& Node(int index) { return nodes_[static_cast<std::size_t>(index)]; }
  const LaneNode& Node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  std::size_t Size() const { return nodes_.size(); }

  // Nodes that nothing follows.
  std::vector<int> DeadEnds() const;
  // Every node reachable from `from` (itself included).
  std::vector<bool> ReachableFrom(int from) const;
  // Every node reaches every other.
  bool StronglyConnected() const;
  // The longest step from a node to one of its successors.
  float LongestStep() const;
  // The smallest radius of the circle through any node, one predecessor and one successor
  // (straight runs count as infinite).
  float TightestTurnRadius() const;
  // The nearest node ahead of a pose on the same lane: its heading within 30 degrees of
  // `heading`, in front of `position` and within `reach` metres; -1 when there is none.
  int NodeAhead(const glm::vec3& position, const glm::vec3& heading, float reach) const;

private:
  std::vector<LaneNode> nodes_;
};

} // namespace citybus
