/*
 * Chooses start nodes by walking backwards from one node along its own lane. Behind reverses the
 * graph's next links once, then for each wanted entry adds up the metres walked and has LaneMate
 * supply the node to test at each step. Results keep the order of wanted.
 */
#include "traffic/OvertakerStarts.h"

#include <algorithm>
#include <limits>

namespace citybus {

namespace {

bool SameLane(const LaneNode& a, const LaneNode& b) {
  return a.route == b.route && a.direction == b.direction && a.lane == b.lane;
}

bool ClearOf(const glm::vec3& at, const std::vector<glm::vec3>& spawns, float clearance) {
  return std::none_of(spawns.begin(), spawns.end(),
                      [&](const glm::vec3& spawn) { return glm::distance(spawn, at) < clearance; });
}

} // namespace

std::vector<std::vector<int>> OvertakerStarts::Predecessors(const LaneGraph& lanes) {
  std::vector<std::vector<int>> before(lanes.Size());
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    for (int next : lanes.Node(static_cast<int>(i)).next) {
      before[static_cast<std::size_t>(next)].push_back(static_cast<int>(i));
    }
  }
  return before;
}

int OvertakerStarts::LaneMate(const LaneGraph& lanes, int node, int lane) {
  const LaneNode& from = lanes.Node(node);
  // Starting with the node itself gives the result when no node matches; the strict comparison
  // below keeps the lower index at equal distance.
  int best = node;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    const LaneNode& other = lanes.Node(static_cast<int>(i));
    const float d = glm::distance(other.position, from.position);
    if (other.route == from.route && other.direction == from.direction && other.lane == lane &&
        d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<int> OvertakerStarts::Behind(const LaneGraph& lanes, int startNode,
                                         const std::vector<Wanted>& wanted,
                                         const std::vector<glm::vec3>& spawns) {
  std::vector<int> chosen(wanted.size(), -1);
  if (startNode < 0 || static_cast<std::size_t>(startNode) >= lanes.Size()) {
    return chosen;
  }
  const std::vector<std::vector<int>> before = Predecessors(lanes);
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    int at = startNode;
    float walked = 0.0f;
    // Round a loop at most once.
    for (std::size_t steps = 0; steps <= lanes.Size(); ++steps) {
      const LaneNode& node = lanes.Node(at);
      const int mate = LaneMate(lanes, at, wanted[w].lane);
      // With nodes 40 m apart and 110 wanted, walked runs 0, 40, 80, 120, so 120 is the first that
      // counts; a spawn too near sends the walk on to 160.
      if (walked >= wanted[w].behind &&
          ClearOf(lanes.Node(mate).position, spawns, kClearOfSpawns)) {
        chosen[w] = mate;
        break;
      }
      const auto& from = before[static_cast<std::size_t>(at)];
      // Only a predecessor in the same lane is followed, so a way merging in or a lane change
      // cannot lead the walk off its lane.
      const auto back = std::find_if(from.begin(), from.end(),
                                     [&](int p) { return SameLane(lanes.Node(p), node); });
      if (back == from.end()) {
        break;
      }
      walked += glm::distance(lanes.Node(*back).position, node.position);
      at = *back;
    }
  }
  return chosen;
}

} // namespace citybus
