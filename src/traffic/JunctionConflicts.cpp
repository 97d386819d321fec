/*
 * Reduces the lane graph to arcs and a symmetric table of the pairs that conflict, all during
 * construction. FindArcs runs first because the positions it gives arcs in arcs_ are the indexes
 * used by fromNode_, through_ and conflicts_; MarkNarrowTurns then flags turns, and Meet judges
 * each pair once. Distances are measured on the ground plane, without height. Later queries only
 * read these tables, so a changed graph needs a new object.
 */
#include "traffic/JunctionConflicts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace citybus {
namespace {

glm::vec2 Flat(const glm::vec3& p) {
  return {p.x, p.z};
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

float PointToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // Clamping keeps the nearest point within the segment; a segment of no length takes t = 0, which
  // avoids a division by zero and measures to a.
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

float SegmentToSegment(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const float d1 = Cross(b - a, c - a);
  const float d2 = Cross(b - a, d - a);
  const float d3 = Cross(d - c, a - c);
  const float d4 = Cross(d - c, b - c);
  // Each segment's ends must lie strictly on opposite sides of the other. With a (0,0), b (4,0), c
  // (2,-1), d (2,1) the values are -4, 4, 4, -4, so they cross. When they merely touch, a value is
  // 0 and the end point distances below give 0 instead.
  if (((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
      ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f))) {
    return 0.0f;
  }
  return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                   PointToSegment(d, a, b)});
}

bool SameLane(const LaneNode& a, const LaneNode& b) {
  return a.route == b.route && a.direction == b.direction && a.lane == b.lane;
}

} // namespace

JunctionConflicts::JunctionConflicts(const LaneGraph& lanes, float clearance) {
  FindArcs(lanes);
  MarkNarrowTurns(lanes);
  conflicts_.resize(arcs_.size());
  for (std::size_t i = 0; i < arcs_.size(); ++i) {
    for (std::size_t j = i + 1; j < arcs_.size(); ++j) {
      if (Meet(arcs_[i], arcs_[j], lanes, clearance)) {
        conflicts_[i].push_back(static_cast<int>(j));
        conflicts_[j].push_back(static_cast<int>(i));
      }
    }
  }
}

void JunctionConflicts::MarkNarrowTurns(const LaneGraph& lanes) {
  // How many lanes each street has each way.
  std::map<std::pair<int, int>, std::set<int>> lanesOf;
  for (const LaneNode& node : lanes.Nodes()) {
    if (node.route >= 0) {
      lanesOf[{node.route, node.direction}].insert(node.lane);
    }
  }
  for (Arc& arc : arcs_) {
    const LaneNode& in = lanes.Node(arc.entry);
    const LaneNode& out = lanes.Node(arc.exit);
    if (arc.changesLane || out.route < 0) {
      continue;
    }
    // With unit headings a dot product below 0.7 means a change of direction of more than about
    // 45.6 degrees.
    const bool turns = glm::dot(Flat(in.heading), Flat(out.heading)) < 0.7f;
    arc.turnsIntoNarrow = turns && lanesOf[{out.route, out.direction}].size() == 1;
  }
}

void JunctionConflicts::FindArcs(const LaneGraph& lanes) {
  const std::size_t count = lanes.Size();
  std::vector<int> incoming(count, 0);
  for (const LaneNode& node : lanes.Nodes()) {
    for (int next : node.next) {
      ++incoming[static_cast<std::size_t>(next)];
    }
  }
  // Inner nodes are the junctions' own: on no street, with one way in and one way out.
  auto inner = [&](int n) {
    const LaneNode& node = lanes.Node(n);
    return node.route < 0 && node.next.size() == 1 && incoming[static_cast<std::size_t>(n)] == 1;
  };
  fromNode_.assign(count, {});
  through_.assign(count, -1);
  for (int start = 0; start < static_cast<int>(count); ++start) {
    if (inner(start)) {
      continue;
    }
    for (int next : lanes.Node(start).next) {
      Arc arc;
      arc.entry = start;
      arc.nodes = {start, next};
      while (inner(arc.nodes.back()) && arc.nodes.size() < count) {
        arc.nodes.push_back(lanes.Node(arc.nodes.back()).next.front());
      }
      arc.exit = arc.nodes.back();
      arc.low = arc.high = Flat(lanes.Node(start).position);
      for (std::size_t k = 0; k < arc.nodes.size(); ++k) {
        const glm::vec2 at = Flat(lanes.Node(arc.nodes[k]).position);
        arc.low = glm::min(arc.low, at);
        arc.high = glm::max(arc.high, at);
        arc.length += k > 0 ? glm::distance(Flat(lanes.Node(arc.nodes[k - 1]).position), at) : 0.0f;
      }
      const bool throughJunction = arc.nodes.size() > 2;
      const bool changesLane = !SameLane(lanes.Node(arc.entry), lanes.Node(arc.exit));
      const bool merges = incoming[static_cast<std::size_t>(arc.exit)] > 1;
      // A step to the next node of the same lane, where nothing else joins, is plain lane: it gets
      // no arc, and ArcFrom later gives -1 for it.
      if (!throughJunction && !changesLane && !merges) {
        continue;
      }
      arc.changesLane = changesLane && !throughJunction;
      const int index = static_cast<int>(arcs_.size());
      fromNode_[static_cast<std::size_t>(start)].push_back(index);
      // An inner node has a single way in, so it lies in one arc at most and one index per node is
      // enough.
      for (std::size_t k = 1; k + 1 < arc.nodes.size(); ++k) {
        through_[static_cast<std::size_t>(arc.nodes[k])] = index;
      }
      arcs_.push_back(std::move(arc));
    }
  }
}

bool JunctionConflicts::Meet(const Arc& a, const Arc& b, const LaneGraph& lanes,
                             float clearance) const {
  // This has to come before the shared exit test, or two arcs with the same entry and exit would
  // count as conflicting.
  if (a.entry == b.entry || a.exit == b.entry || b.exit == a.entry) {
    return false;
  }
  if (a.exit == b.exit) {
    return true;
  }
  // The boxes hold all of an arc's nodes, so a gap above the clearance on either axis rules out
  // contact: with 2.8, a low x of 10 against a high x of 7 gives 7.2 > 7.
  if (glm::any(glm::greaterThan(a.low - clearance, b.high)) ||
      glm::any(glm::greaterThan(b.low - clearance, a.high))) {
    return false; // too far apart to meet
  }
  for (std::size_t i = 0; i + 1 < a.nodes.size(); ++i) {
    const glm::vec2 p = Flat(lanes.Node(a.nodes[i]).position);
    const glm::vec2 q = Flat(lanes.Node(a.nodes[i + 1]).position);
    for (std::size_t j = 0; j + 1 < b.nodes.size(); ++j) {
      const glm::vec2 r = Flat(lanes.Node(b.nodes[j]).position);
      const glm::vec2 s = Flat(lanes.Node(b.nodes[j + 1]).position);
      if (SegmentToSegment(p, q, r, s) < clearance) {
        return true;
      }
    }
  }
  return false;
}

int JunctionConflicts::ArcFrom(int entry, int next) const {
  if (entry < 0 || entry >= static_cast<int>(fromNode_.size())) {
    return -1;
  }
  for (int arc : fromNode_[static_cast<std::size_t>(entry)]) {
    if (arcs_[static_cast<std::size_t>(arc)].nodes[1] == next) {
      return arc;
    }
  }
  return -1;
}

int JunctionConflicts::ArcThrough(int node) const {
  return node >= 0 && node < static_cast<int>(through_.size())
             ? through_[static_cast<std::size_t>(node)]
             : -1;
}

bool JunctionConflicts::IsEntry(int node) const {
  return node >= 0 && node < static_cast<int>(fromNode_.size()) &&
         !fromNode_[static_cast<std::size_t>(node)].empty();
}

bool JunctionConflicts::Conflict(int a, int b) const {
  // The -1 that ArcFrom and ArcThrough can return conflicts with nothing, and neither does an arc
  // with itself. Beyond that, a must be a valid arc index.
  if (a < 0 || b < 0 || a == b) {
    return false;
  }
  const auto& list = conflicts_[static_cast<std::size_t>(a)];
  return std::find(list.begin(), list.end(), b) != list.end();
}

} // namespace citybus
