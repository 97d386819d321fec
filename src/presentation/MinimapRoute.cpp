/*
 * Turns a lane graph into flat polylines for the minimap, keeping x and z and dropping height.
 * Streets works alone on the whole graph, while a drawn route passes through several steps:
 * NodeNear and StationNode pick its two ends through Nearest, ShortestPath joins them node by
 * node, and Polyline makes points of the result. DistanceTo then measures a point against such a
 * line. Nothing is kept between calls, and a node index of -1 stands for "none" from one step to
 * the next.
 */
#include "presentation/MinimapRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>

namespace citybus {
namespace {

glm::vec2 Ground(const glm::vec3& p) {
  return {p.x, p.z};
}

// Projects p onto the segment and holds the foot between its ends: with a (0,0), b (10,0) and p
// (12,0), t is 1.2, held to 1, so the distance is 2. When a and b coincide t stays 0, which avoids
// dividing by zero and gives the distance to a.
float SegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  const glm::vec2 d = b - a;
  const float length2 = glm::dot(d, d);
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(a + d * t - p);
}

// Drops the points of a run that lie on the straight line between their kept neighbours.
std::vector<glm::vec2> Simplified(const std::vector<glm::vec2>& run) {
  if (run.size() < 3) {
    return run;
  }
  std::vector<glm::vec2> kept{run.front()};
  for (std::size_t i = 1; i + 1 < run.size(); ++i) {
    // Measured from the last kept point, not the last visited one, so small bends can add up until
    // a point is kept. Between (0,0) and (10,0), a point at (5,0.2) is 0.2 off the line and is
    // dropped.
    if (SegmentDistance(kept.back(), run[i + 1], run[i]) > MinimapRoute::kStraightness) {
      kept.push_back(run[i]);
    }
  }
  kept.push_back(run.back());
  return kept;
}

} // namespace

std::vector<std::vector<glm::vec2>> MinimapRoute::Streets(const LaneGraph& lanes) {
  // The innermost lane of each street and direction.
  std::map<std::pair<int, int>, int> inner;
  // The highest lane number counts as innermost: a street and direction with lanes 0, 1 and 2
  // keeps 2. Nodes with a negative route belong to no street and never enter the maps.
  for (const LaneNode& node : lanes.Nodes()) {
    if (node.route < 0) {
      continue;
    }
    auto [at, added] = inner.try_emplace({node.route, node.direction}, node.lane);
    if (!added) {
      at->second = std::max(at->second, node.lane);
    }
  }
  std::map<std::pair<int, int>, std::vector<int>> runs;
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    const LaneNode& node = lanes.Node(static_cast<int>(i));
    if (node.route >= 0 && node.lane == inner.at({node.route, node.direction})) {
      runs[{node.route, node.direction}].push_back(static_cast<int>(i));
    }
  }
  // Links are one-way, so callers that only ask whether two nodes are neighbours test both orders.
  // Sorting by along can put a node before the one that leads to it.
  const auto links = [&lanes](int from, int to) {
    const std::vector<int>& next = lanes.Node(from).next;
    return std::find(next.begin(), next.end(), to) != next.end();
  };
  std::vector<std::vector<glm::vec2>> streets;
  for (auto& [key, members] : runs) {
    std::sort(members.begin(), members.end(),
              [&lanes](int a, int b) { return lanes.Node(a).along < lanes.Node(b).along; });
    // A lane runs unbroken from one node to its successor; a junction between two blocks
    // starts a new run.
    std::vector<glm::vec2> run;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const LaneNode& node = lanes.Node(members[i]);
      const bool joined =
          i > 0 && (links(members[i - 1], members[i]) || links(members[i], members[i - 1]));
      // A run of a single node is dropped here, since one point draws no line.
      if (!joined && run.size() >= 2) {
        streets.push_back(Simplified(run));
      }
      if (!joined) {
        run.clear();
      }
      run.push_back(Ground(node.position));
    }
    // A ring road's lane closes on itself.
    if (members.size() > 2 &&
        (links(members.back(), members.front()) || links(members.front(), members.back()))) {
      run.push_back(Ground(lanes.Node(members.front()).position));
    }
    if (run.size() >= 2) {
      streets.push_back(Simplified(run));
    }
  }
  return streets;
}

int MinimapRoute::NodeNear(const LaneGraph& lanes, const glm::vec3& position,
                           const glm::vec3& heading) {
  const int ahead = lanes.NodeAhead(position, heading, kLaneReach);
  if (ahead >= 0) {
    return ahead;
  }
  // Off the lane's line: a node ahead that runs its way, so the drawn way does not start by
  // doubling back.
  const int forward = Nearest(lanes, position, heading, 0.0f, kLaneReach, true);
  if (forward >= 0) {
    return forward;
  }
  const int facing = Nearest(lanes, position, heading, 0.0f, kLaneReach);
  // No cosine is as low as -2, so this last search ignores heading and, with its huge reach, fails
  // only when no node can be found at all.
  return facing >= 0 ? facing : Nearest(lanes, position, heading, -2.0f, kAnywhere);
}

int MinimapRoute::StationNode(const LaneGraph& lanes, const glm::vec3& position,
                              const glm::vec3& heading) {
  const int along = Nearest(lanes, position, heading, kSameLane, kLaneReach);
  return along >= 0 ? along : Nearest(lanes, position, heading, -2.0f, kAnywhere);
}

int MinimapRoute::Nearest(const LaneGraph& lanes, const glm::vec3& position,
                          const glm::vec3& heading, float minFacing, float reach, bool aheadOnly) {
  int nearest = -1;
  float best = reach;
  const glm::vec2 facing = Ground(heading);
  const float facingLength = glm::length(facing);
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    const LaneNode& node = lanes.Node(static_cast<int>(i));
    const glm::vec2 h = Ground(node.heading);
    const float lengths = facingLength * glm::length(h);
    // A heading with no length on the ground counts as facing the right way, so position alone
    // decides.
    const float cosine = lengths > 0.0f ? glm::dot(h, facing) / lengths : 1.0f;
    const float d = glm::length(Ground(node.position) - Ground(position));
    const bool ahead = glm::dot(Ground(node.position) - Ground(position), facing) >= 0.0f;
    // Best starts at the reach and shrinks with each match, so one comparison serves both limits.
    // A node exactly at the reach is accepted, and of two equally near the later index wins.
    if (cosine >= minFacing && d <= best && (ahead || !aheadOnly)) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

// Dijkstra's search, with the straight distance between nodes as the cost of a link. The range
// check lets a -1 from a failed node search come in and yields an empty path; equal ends give a
// path of one node.
std::vector<int> MinimapRoute::ShortestPath(const LaneGraph& lanes, int from, int to) {
  const int count = static_cast<int>(lanes.Size());
  if (from < 0 || to < 0 || from >= count || to >= count) {
    return {};
  }
  std::vector<float> distance(lanes.Size(), std::numeric_limits<float>::infinity());
  std::vector<int> previous(lanes.Size(), -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  distance[static_cast<std::size_t>(from)] = 0.0f;
  open.push({0.0f, from});
  while (!open.empty()) {
    const auto [d, at] = open.top();
    open.pop();
    // Lengths are never negative, so the first time the target is taken from the queue its
    // distance is final.
    if (at == to) {
      break;
    }
    // The queue can't lower an entry already in it, so a shorter way is pushed as a second entry
    // and the outdated one is skipped here.
    if (d > distance[static_cast<std::size_t>(at)]) {
      continue;
    }
    for (int next : lanes.Node(at).next) {
      const float nd = d + glm::length(lanes.Node(next).position - lanes.Node(at).position);
      if (nd < distance[static_cast<std::size_t>(next)]) {
        distance[static_cast<std::size_t>(next)] = nd;
        previous[static_cast<std::size_t>(next)] = at;
        open.push({nd, next});
      }
    }
  }
  if (!std::isfinite(distance[static_cast<std::size_t>(to)])) {
    return {};
  }
  std::vector<int> path;
  // The start's previous stays -1, because no way back to it is shorter than 0, and that ends the
  // walk.
  for (int at = to; at >= 0; at = previous[static_cast<std::size_t>(at)]) {
    path.push_back(at);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// An empty path still gives a line, straight from the bus to the station.
std::vector<glm::vec2> MinimapRoute::Polyline(const LaneGraph& lanes, const std::vector<int>& path,
                                              const glm::vec3& bus, const glm::vec3& station) {
  std::vector<glm::vec2> line{Ground(bus)};
  for (int node : path) {
    line.push_back(Ground(lanes.Node(node).position));
  }
  line.push_back(Ground(station));
  return Simplified(line);
}

float MinimapRoute::DistanceTo(const std::vector<glm::vec2>& line, glm::vec2 point) {
  if (line.empty()) {
    return std::numeric_limits<float>::infinity();
  }
  // Starting from the first point gives a line of one point, which has no segments, a distance
  // too.
  float best = glm::length(line.front() - point);
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    best = std::min(best, SegmentDistance(line[i], line[i + 1], point));
  }
  return best;
}

} // namespace citybus
