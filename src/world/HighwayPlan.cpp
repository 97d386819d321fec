/*
 * Works out where everything on the highway goes, without touching the scene. A centre-line
 * function turns distance along and sideways into a position and heading, and the lanes, spawns,
 * lamps, trees and viewpoints are placed through it. The constructor builds the lane graph first
 * and throws if it has dead ends or is not strongly connected. Spawn points are then taken from
 * its nodes, and scenery and viewpoints follow. Random choices depend only on the seed, an index
 * and a salt, so a seed gives the same layout each time.
 */
#include "world/HighwayPlan.h"

#include "platform/data/DataFile.h"
#include "world/SpawnLayout.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {
namespace {

constexpr const char* kFile = "data/highway.json";

// Value in [0, 1) with no running state. A tree that is skipped therefore does not shift the draws
// of those after it, and a new property only needs an unused salt.
float Hash(std::uint32_t seed, int i, int salt) {
  std::uint32_t h = seed * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u +
                    static_cast<std::uint32_t>(salt) * 277803737u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float YawOf(const glm::vec3& heading) {
  return glm::degrees(std::atan2(heading.x, heading.z));
}

} // namespace

HighwayPlan::HighwayPlan(HighwayMap map, std::uint32_t seed) : map_(std::move(map)) {
  BuildLanes();
  // PlaceSpawns takes the first successor of a node without checking for one, so dead ends have to
  // be ruled out before it runs.
  if (!lanes_.DeadEnds().empty()) {
    throw DataError(std::string(kFile) + ": /crossovers: a lane node has no successor");
  }
  if (!lanes_.StronglyConnected()) {
    throw DataError(std::string(kFile) +
                    ": /crossovers: the lane network is not strongly connected; both "
                    "carriageways need a crossover to the other");
  }
  PlaceSpawns();
  PlaceScenery(seed);
  PlaceViewpoints();
}

float HighwayPlan::HalfWidth() const {
  return map_.medianWidth / 2.0f + static_cast<float>(map_.lanesEachWay) * map_.laneWidth +
         map_.shoulder;
}

// Signed distance from the centre line to a lane's middle; carriageway is 1 or -1. Lane 1 is the
// kerb lane and the highest number is next to the median: with a 6 m median and two 3.75 m lanes,
// lane 1 lies at 8.625 and lane 2 at 4.875.
float HighwayPlan::LaneOffset(int carriageway, int lane) const {
  const float fromMedian = map_.medianWidth / 2.0f +
                           (static_cast<float>(map_.lanesEachWay - lane) + 0.5f) * map_.laneWidth;
  return static_cast<float>(carriageway) * fromMedian;
}

// Maps loop coordinates to the world, one case per straight and half circle. Outward points away
// from the inside of the loop throughout, so positive lateral is the outer side, and heading is
// the way carriageway 1 drives. Along is measured on the centre line, so equal steps are longer on
// the outside of a bend. With 1200 m straights and a radius of 300 m, along 0 is (300, 0, -600).
LoopPoint HighwayPlan::At(float along, float lateral) const {
  const float length = map_.Length();
  float s = std::fmod(along, length);
  // fmod keeps the sign of its input: on a 4285 m loop, -10 stays -10 and becomes 4275 here.
  if (s < 0.0f) {
    s += length;
  }
  const float l = map_.straightLength;
  const float r = map_.curveRadius;
  const float curve = glm::pi<float>() * r;
  LoopPoint p;
  if (s < l) {
    p.heading = {0, 0, 1};
    p.outward = {1, 0, 0};
    p.position = {r, 0, -l / 2 + s};
  } else if (s < l + curve) {
    const float t = (s - l) / r;
    p.heading = {-std::sin(t), 0, std::cos(t)};
    p.outward = {std::cos(t), 0, std::sin(t)};
    p.position = glm::vec3(0, 0, l / 2) + p.outward * r;
  } else if (s < 2 * l + curve) {
    p.heading = {0, 0, -1};
    p.outward = {-1, 0, 0};
    p.position = {-r, 0, l / 2 - (s - l - curve)};
  } else {
    const float t = (s - 2 * l - curve) / r;
    p.heading = {std::sin(t), 0, -std::cos(t)};
    p.outward = {-std::cos(t), 0, -std::sin(t)};
    p.position = glm::vec3(0, 0, -l / 2) + p.outward * r;
  }
  p.position += p.outward * lateral;
  return p;
}

bool HighwayPlan::InTunnel(float along) const {
  return along >= map_.tunnelFrom && along <= map_.tunnelTo;
}

// Does not wrap at the loop's start. The map keeps crossovers at least 20 m from the ends of a
// straight, so margins below that never reach across it.
bool HighwayPlan::NearCrossover(float along, float margin) const {
  return std::any_of(map_.crossovers.begin(), map_.crossovers.end(),
                     [&](float c) { return std::abs(c - along) < margin; });
}

void HighwayPlan::BuildLanes() {
  // Rounding up and then dividing the length evenly makes the nodes close the loop without a short
  // last gap, at most kNodeSpacing apart.
  samples_ = static_cast<int>(std::ceil(map_.Length() / kNodeSpacing));
  const float step = map_.Length() / static_cast<float>(samples_);
  for (int c = 0; c < 2; ++c) {
    const int carriageway = c == 0 ? 1 : -1;
    runs_[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(map_.lanesEachWay));
    for (int lane = 1; lane <= map_.lanesEachWay; ++lane) {
      auto& run = runs_[static_cast<std::size_t>(c)][static_cast<std::size_t>(lane - 1)];
      for (int k = 0; k < samples_; ++k) {
        const float along = static_cast<float>(k) * step;
        const LoopPoint p = At(along, LaneOffset(carriageway, lane));
        LaneNode node;
        node.position = p.position;
        node.heading = p.heading * static_cast<float>(carriageway);
        node.route = 0;
        node.direction = carriageway;
        node.lane = lane;
        node.along = along;
        run.push_back(lanes_.Add(node));
      }
      // Links the nodes into a ring once they all exist, as the last one needs the first.
      // Carriageway -1 drives against along, so its links run from k + 1 to k.
      for (int k = 0; k < samples_; ++k) {
        const int next = (k + 1) % samples_;
        if (carriageway > 0) {
          lanes_.Link(run[static_cast<std::size_t>(k)], run[static_cast<std::size_t>(next)]);
        } else {
          lanes_.Link(run[static_cast<std::size_t>(next)], run[static_cast<std::size_t>(k)]);
        }
      }
    }
    // Lane changes every 96 m, out of and back into the tunnel's lanes too.
    for (int lane = 1; lane < map_.lanesEachWay; ++lane) {
      const auto& a = runs_[static_cast<std::size_t>(c)][static_cast<std::size_t>(lane - 1)];
      const auto& b = runs_[static_cast<std::size_t>(c)][static_cast<std::size_t>(lane)];
      // Each change leads one node forward as well as across, in both directions between the two
      // lanes. Starting at 4 keeps k - 1 from going below 0 on the carriageway that runs
      // backwards.
      for (int k = 4; k < samples_; k += 8) {
        const int next = carriageway > 0 ? (k + 1) % samples_ : k - 1;
        lanes_.Link(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(next)]);
        lanes_.Link(b[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(next)]);
      }
    }
  }
  for (std::size_t i = 0; i < map_.crossovers.size(); ++i) {
    // Crossovers alternate in direction, the first leaving carriageway 1. With just one there
    // would be no way back, and the constructor's connectivity check would throw.
    Crossover(map_.crossovers[i], i % 2 == 0 ? 1 : -1);
  }
}

void HighwayPlan::Crossover(float along, int fromCarriageway) {
  // A half circle through the median gap, from the inside lane of one carriageway to the kerb
  // lane of the other.
  const float step = map_.Length() / static_cast<float>(samples_);
  // Snaps to the nearest node, since the arc must start and end on existing lane nodes. With nodes
  // 12 m apart, a crossover at 500 moves to node 42, at 504 m. The modulo turns a result of
  // samples_ into 0.
  const int k = static_cast<int>(std::lround(along / step)) % samples_;
  const int from = fromCarriageway;
  const int to = -fromCarriageway;
  const std::size_t fc = from > 0 ? 0 : 1;
  const std::size_t tc = to > 0 ? 0 : 1;
  const int startNode =
      runs_[fc][static_cast<std::size_t>(map_.lanesEachWay - 1)][static_cast<std::size_t>(k)];
  const int endNode = runs_[tc][0][static_cast<std::size_t>(k)];
  const float a = LaneOffset(from, map_.lanesEachWay);
  const float b = LaneOffset(to, 1);
  // The arc's diameter joins the two lanes. For offsets 4.875 and -8.625 the radius is 6.75 and
  // the centre lies at -1.875.
  const float radius = std::abs(a - b) / 2.0f;
  const float centre = (a + b) / 2.0f;
  const LoopPoint base = At(static_cast<float>(k) * step);
  const glm::vec3 forward = base.heading * static_cast<float>(from);
  // Points from the arc's centre to the starting lane, so phi = 0 falls on the start node and phi
  // = pi on the end node.
  const glm::vec3 side = base.outward * (a > b ? 1.0f : -1.0f);
  const glm::vec3 middle = base.position + base.outward * centre;
  const int steps = 6;
  int previous = startNode;
  // Adds only the five points between the ends, which are lane nodes already. Each heading is the
  // direction of the arc's tangent, turning from forward to its opposite.
  for (int i = 1; i < steps; ++i) {
    const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
    LaneNode node;
    node.position = middle + forward * (radius * std::sin(phi)) + side * (radius * std::cos(phi));
    node.heading = glm::normalize(forward * std::cos(phi) - side * std::sin(phi));
    const int index = lanes_.Add(node);
    lanes_.Link(previous, index);
    previous = index;
  }
  lanes_.Link(previous, endNode);
}

int HighwayPlan::NodeAhead(const Pose& pose) const {
  // Turns yaw back into a direction, the reverse of YawOf, so both must keep measuring from +Z
  // towards +X.
  const float yaw = glm::radians(pose.yaw);
  return lanes_.NodeAhead(pose.position, {std::sin(yaw), 0.0f, std::cos(yaw)}, 30.0f);
}

void HighwayPlan::PlaceSpawns() {
  for (std::size_t c = 0; c < 2; ++c) {
    for (const auto& run : runs_[c]) {
      for (std::size_t k = 2; k < run.size(); k += 4) {
        const LaneNode& node = lanes_.Node(run[k]);
        SpawnPointPlan point;
        point.pose = {node.position, YawOf(node.heading)};
        point.node = run[k];
        // The first successor is the next node in the same lane, because BuildLanes links the
        // rings before it adds lane changes and crossovers.
        point.firstNode = lanes_.Node(run[k]).next.front();
        spawnPoints_.push_back(point);
      }
    }
  }
  const float step = map_.Length() / static_cast<float>(samples_);
  for (int k = 0; k < samples_; k += 13) {
    // Nodes with the same k lie abreast in every lane, so one index gives a full row across each
    // carriageway.
    std::vector<int> forward;
    std::vector<int> backward;
    for (std::size_t lane = 0; lane < runs_[0].size(); ++lane) {
      forward.push_back(runs_[0][lane][static_cast<std::size_t>(k)]);
      backward.push_back(runs_[1][lane][static_cast<std::size_t>(k)]);
    }
    const LoopPoint p = At(static_cast<float>(k) * step);
    SpawnTriggerPlan trigger;
    trigger.pose = {p.position, YawOf(p.heading)};
    trigger.size = {HalfWidth() * 2.0f, 4.0f, 2.0f};
    trigger.forward = SpawnLayout::PointsAhead(lanes_, spawnPoints_, forward);
    trigger.backward = SpawnLayout::PointsAhead(lanes_, spawnPoints_, backward);
    if (trigger.forward.empty() || trigger.backward.empty()) {
      throw DataError(std::string(kFile) + ": a spawn trigger finds no spawn points ahead");
    }
    spawnTriggers_.push_back(std::move(trigger));
  }
  const LoopPoint start = At(map_.spawnAt, LaneOffset(1, map_.spawnLane));
  spawn_ = {start.position, YawOf(start.heading)};
}

void HighwayPlan::PlaceScenery(std::uint32_t seed) {
  const float half = HalfWidth();
  const float length = map_.Length();
  for (float s = 10.0f; s < length; s += map_.lampSpacing) {
    if (InTunnel(s) || NearCrossover(s, 15.0f)) {
      continue;
    }
    const LoopPoint p = At(s);
    for (float side : {-1.0f, 1.0f}) {
      // Both lamps of a pair share a base on the centre line, so they stand in the median with
      // their heads 2.6 m to either side.
      lamps_.push_back(
          {p.position, p.position + p.outward * (side * 2.6f) + glm::vec3(0, 10.0f, 0)});
    }
  }
  for (float s = map_.tunnelFrom + 8.0f; s < map_.tunnelTo; s += 16.0f) {
    const LoopPoint p = At(s);
    lamps_.push_back({p.position, p.position + glm::vec3(0, 6.6f, 0)});
  }
  for (int i = 0; i < map_.trees; ++i) {
    const float s = Hash(seed, i, 1) * length;
    // Keeps trees out of the tunnel and 30 m beyond each end. Testing only these two points is
    // enough because the map requires a tunnel of at least 60 m, so one of them falls inside it.
    if (InTunnel(s - 30.0f) || InTunnel(s + 30.0f)) {
      continue;
    }
    const float side = Hash(seed, i, 2) < 0.5f ? -1.0f : 1.0f;
    // With a half width of 13 and a verge of 15, trees stand 22 to 82 m from the centre line.
    const float lateral = side * (half + map_.verge * 0.6f + Hash(seed, i, 3) * 60.0f);
    const LoopPoint p = At(s, lateral);
    trees_.push_back({p.position, 6.0f + Hash(seed, i, 4) * 7.0f, 2.2f + Hash(seed, i, 5) * 2.0f});
  }
  // Hills in a ring well outside the loop, and one over the tunnel.
  for (int i = 0; i < map_.hills; ++i) {
    // Every hill has its own slice of the circle and moves by at most 0.6 of it, so hills spread
    // around the loop instead of bunching up.
    const float angle = glm::two_pi<float>() * (static_cast<float>(i) + Hash(seed, i, 6) * 0.6f) /
                        static_cast<float>(std::max(1, map_.hills));
    const float distance = 1300.0f + Hash(seed, i, 7) * 500.0f;
    hills_.push_back({{std::sin(angle) * distance, 0, std::cos(angle) * distance * 1.3f},
                      250.0f + Hash(seed, i, 8) * 250.0f,
                      60.0f + Hash(seed, i, 9) * 110.0f});
  }
  const LoopPoint over = At((map_.tunnelFrom + map_.tunnelTo) / 2.0f);
  // Must stay the last hill, as the builder cuts the tunnel's slot through the last one. Its
  // radius is half the tunnel's length, so its slope comes down to the ground at both portals.
  hills_.push_back({over.position, (map_.tunnelTo - map_.tunnelFrom) * 0.5f, 34.0f});
  const float inset = 3.0f;
  tunnelEntries_[0] = {
      "TunnelIn_South", {At(map_.tunnelFrom + inset).position, 0.0f}, {half * 2.0f, 6.0f, 2.0f}};
  tunnelEntries_[1] = {
      "TunnelIn_North", {At(map_.tunnelTo - inset).position, 0.0f}, {half * 2.0f, 6.0f, 2.0f}};
}

void HighwayPlan::PlaceViewpoints() {
  // The start view uses spawn_, so PlaceSpawns has to run before this.
  const float curveStart = map_.straightLength;
  // Over the outer carriageway before a bend, looking along it into the curve.
  const LoopPoint bend = At(curveStart - 140.0f, 9.0f);
  const LoopPoint ahead = At(curveStart + 130.0f, 9.0f);
  viewpoints_.push_back({"highway", bend.position + glm::vec3(0, 8.0f, 0), ahead.position});
  const LoopPoint portal = At(map_.tunnelFrom);
  viewpoints_.push_back(
      {"tunnel",
       portal.position - portal.heading * 80.0f + portal.outward * 6.0f + glm::vec3(0, 7.0f, 0),
       portal.position + glm::vec3(0, 4.0f, 0)});
  viewpoints_.push_back({"overview", {1800.0f, 650.0f, -1600.0f}, {0.0f, 0.0f, 0.0f}});
  // The spawn is on carriageway 1, which drives along the loop's heading, so subtracting that
  // heading puts the eye 14 m behind it.
  const LoopPoint start = At(map_.spawnAt);
  viewpoints_.push_back({"start", spawn_.position - start.heading * 14.0f + glm::vec3(0, 3.5f, 0),
                         spawn_.position + start.heading * 60.0f});
}

} // namespace citybus
