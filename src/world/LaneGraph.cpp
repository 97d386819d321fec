/*
 * Grows a lane network as one vector of nodes that refer to each other by index; nodes are
 * appended and not removed, so an index keeps its meaning. LinkStraight and LinkTurn join two
 * existing nodes by sampling the path between them and passing each sample through Add and Link.
 * The const methods measure or search the result and cache nothing, so each call works from the
 * links as they stand.
 */
#include "world/LaneGraph.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace citybus {

int LaneGraph::Add(const LaneNode& node) {
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

void LaneGraph::Link(int from, int to) {
  // A link that is already there is not added again.
  std::vector<int>& next = Node(from).next;
  if (std::find(next.begin(), next.end(), to) == next.end()) {
    next.push_back(to);
  }
}

void LaneGraph::LinkStraight(int from, int to, float spacing) {
  // Positions are copied, since Add may move the vector's storage and leave a reference dangling.
  const glm::vec3 a = Node(from).position;
  const glm::vec3 b = Node(to).position;
  // 25 m at a spacing of 12 gives ceil(2.08) = 3 steps, so two new nodes 8.33 m apart; ends within
  // one spacing get just the link.
  const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / spacing)));
  const glm::vec3 heading = glm::normalize(b - a);
  int previous = from;
  for (int i = 1; i < steps; ++i) {
    LaneNode node;
    node.position = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
    node.heading = heading;
    const int index = Add(node);
    Link(previous, index);
    previous = index;
  }
  Link(previous, to);
}

void LaneGraph::LinkTurn(int from, int to, float spacing) {
  const glm::vec3 p = Node(from).position;
  const glm::vec3 dIn = Node(from).heading;
  const glm::vec3 dOut = Node(to).heading;
  // The two legs: how far `to` lies along the incoming and the outgoing heading. The arc ends on
  // `to` if the headings are unit vectors at right angles and `to` lies in their plane.
  const float a = glm::dot(Node(to).position - p, dIn);
  const float b = glm::dot(Node(to).position - p, dOut);
  // The arc's length lies between the chord and the sum of the two legs.
  const float length = 0.5f * (std::hypot(a, b) + a + b);
  // Legs of 10 m give a length of 0.5 * (14.14 + 20) = 17.07; at a spacing of 3 that is 6 steps,
  // so five new nodes 15 degrees apart.
  const int steps = std::max(4, static_cast<int>(std::ceil(length / spacing)));
  int previous = from;
  for (int i = 1; i < steps; ++i) {
    const float t = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
    LaneNode node;
    node.position = p + dIn * (a * std::sin(t)) + dOut * (b * (1.0f - std::cos(t)));
    // The derivative of the position by t, so it swings from dIn to dOut.
    node.heading = glm::normalize(dIn * (a * std::cos(t)) + dOut * (b * std::sin(t)));
    const int index = Add(node);
    Link(previous, index);
    previous = index;
  }
  Link(previous, to);
}

std::vector<int> LaneGraph::DeadEnds() const {
  std::vector<int> ends;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].next.empty()) {
      ends.push_back(static_cast<int>(i));
    }
  }
  return ends;
}

std::vector<bool> LaneGraph::ReachableFrom(int from) const {
  std::vector<bool> seen(nodes_.size(), false);
  std::vector<int> stack{from};
  // Marking nodes when pushed, not when popped, puts each on the stack once and lets the search
  // end on loops.
  seen[static_cast<std::size_t>(from)] = true;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    for (int next : Node(at).next) {
      if (!seen[static_cast<std::size_t>(next)]) {
        seen[static_cast<std::size_t>(next)] = true;
        stack.push_back(next);
      }
    }
  }
  return seen;
}

bool LaneGraph::StronglyConnected() const {
  if (nodes_.empty()) {
    return true;
  }
  // If node 0 reaches every node and every node reaches it, any two are joined by way of node 0.
  const std::vector<bool> forward = ReachableFrom(0);
  // Reachability of node 0 from everything: the same search over reversed links.
  LaneGraph reversed;
  for (const LaneNode& node : nodes_) {
    LaneNode copy = node;
    // Nodes go in unlinked first, so they keep their indices and a reversed link can name a later
    // node.
    copy.next.clear();
    reversed.Add(copy);
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    for (int next : nodes_[i].next) {
      reversed.Node(next).next.push_back(static_cast<int>(i));
    }
  }
  const std::vector<bool> backward = reversed.ReachableFrom(0);
  return std::all_of(forward.begin(), forward.end(), [](bool b) { return b; }) &&
         std::all_of(backward.begin(), backward.end(), [](bool b) { return b; });
}

float LaneGraph::LongestStep() const {
  float longest = 0.0f;
  for (const LaneNode& node : nodes_) {
    for (int next : node.next) {
      longest = std::max(longest, glm::length(Node(next).position - node.position));
    }
  }
  return longest;
}

namespace {

float Circumradius(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const float ab = glm::length(b - a);
  const float bc = glm::length(c - b);
  const float ca = glm::length(a - c);
  // Twice the triangle's area, so abc / (4 * area) becomes abc / (2 * area2): sides 3, 4 and 5
  // give 60 / 24 = 2.5.
  const float area2 = glm::length(glm::cross(b - a, c - a));
  // area2 / (ab * bc) is the sine of the bend at b, so the limit does not depend on step length.
  if (area2 < 1e-5f * ab * bc) {
    return std::numeric_limits<float>::infinity();
  }
  return ab * bc * ca / (2.0f * area2);
}

} // namespace

float LaneGraph::TightestTurnRadius() const {
  std::vector<std::vector<int>> previous(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    for (int next : nodes_[i].next) {
      previous[static_cast<std::size_t>(next)].push_back(static_cast<int>(i));
    }
  }
  float tightest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    for (int before : previous[i]) {
      for (int after : nodes_[i].next) {
        // Two nodes linked both ways would make a there-and-back triple, not a turn.
        if (after == before) {
          continue;
        }
        tightest = std::min(tightest, Circumradius(Node(before).position, nodes_[i].position,
                                                   Node(after).position));
      }
    }
  }
  return tightest;
}

int LaneGraph::NodeAhead(const glm::vec3& position, const glm::vec3& heading, float reach) const {
  int best = -1;
  // Starting from `reach` makes the limit part of the nearest test; a node exactly that far does
  // not count.
  float bestDistance = reach;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const glm::vec3 offset = nodes_[i].position - position;
    // `heading` must have unit length; `aside` is then the distance off its line, height included.
    const float ahead = glm::dot(offset, heading);
    const float aside = glm::length(offset - heading * ahead);
    if (ahead <= 0.0f || aside > 1.0f || glm::dot(nodes_[i].heading, heading) < 0.866f) {
      continue;
    }
    if (ahead < bestDistance) {
      bestDistance = ahead;
      best = static_cast<int>(i);
    }
  }
  return best;
}

} // namespace citybus
