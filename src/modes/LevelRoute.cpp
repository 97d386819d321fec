/*
 * Estimates how long each level takes to drive by adding up shortest lane paths from the start
 * pose through the stations in order. Poses are first mapped to lane nodes, a Dijkstra search
 * gives each leg, and the sum becomes a par time to set beside the level's own clock. A leg that
 * cannot be driven ends the measurement with a problem text, which Print adds to that level's
 * line.
 */
#include "modes/LevelRoute.h"

#include "modes/LevelTable.h"
#include "world/CityPlan.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>

namespace citybus {
namespace {

// The shortest way along the lanes from one node to another; infinite when none.
float LaneDistance(const LaneGraph& lanes, int from, int to) {
  const float none = std::numeric_limits<float>::infinity();
  std::vector<float> best(lanes.Size(), none);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  best[static_cast<std::size_t>(from)] = 0.0f;
  open.push({0.0f, from});
  while (!open.empty()) {
    const auto [d, node] = open.top();
    open.pop();
    // Steps are never negative, so the first time the target comes off the queue its distance is
    // final.
    if (node == to) {
      return d;
    }
    // A node is queued again whenever a shorter way is found; its older, longer entries are
    // dropped here.
    if (d > best[static_cast<std::size_t>(node)]) {
      continue;
    }
    const LaneNode& here = lanes.Node(node);
    for (int next : here.next) {
      const float step = glm::length(lanes.Node(next).position - here.position);
      if (d + step < best[static_cast<std::size_t>(next)]) {
        best[static_cast<std::size_t>(next)] = d + step;
        open.push({d + step, next});
      }
    }
  }
  return none;
}

const StationPlan* FindStation(const CityPlan& city, const std::string& id) {
  for (const StationPlan& station : city.Stations()) {
    if (station.id == id) {
      return &station;
    }
  }
  return nullptr;
}

} // namespace

LevelRoute LevelRoute::Measure(const CityPlan& city, const Levels& level, int row) {
  LevelRoute route;
  route.entry = row + 1;
  route.stations = static_cast<int>(level.busStops.size());
  route.levelSeconds = level.LevelTime;
  const std::vector<Pose>& poses = city.Levels();
  // Rows beyond the last pose share it: with 3 poses, row 7 uses index 2.
  const Pose& start = poses.at(static_cast<std::size_t>(std::min<int>(row, poses.size() - 1)));
  int node = city.NodeAhead(start);
  if (node < 0) {
    route.problem = "the start pose is on no lane";
    return route;
  }
  route.metres = glm::length(city.Lanes().Node(node).position - start.position);
  for (const LevelStop& stop : level.busStops) {
    const StationPlan* station = FindStation(city, stop.station);
    // An unknown station gets node -1 and so an infinite leg, and is reported like one that no
    // lane reaches.
    const int target = station != nullptr ? city.NodeAhead(station->stop) : -1;
    const float leg = target >= 0 ? LaneDistance(city.Lanes(), node, target)
                                  : std::numeric_limits<float>::infinity();
    if (!std::isfinite(leg)) {
      // On this early return metres holds only the legs driven so far and parSeconds stays 0.
      route.problem = "no lane leads to station " + stop.station;
      return route;
    }
    route.metres += leg;
    node = target;
  }
  // For 2500 m and 4 stations this is 300 s of driving plus 100 s of stops, 400 s.
  route.parSeconds = route.metres / kParSpeed + kSecondsPerStation * route.stations;
  return route;
}

std::vector<LevelRoute> LevelRoute::MeasureAll(const CityPlan& city, const LevelTable& table) {
  std::vector<LevelRoute> routes;
  for (std::size_t i = 0; i < table.Rows().size(); ++i) {
    routes.push_back(Measure(city, table.Rows()[i], static_cast<int>(i)));
  }
  return routes;
}

void LevelRoute::Print(const std::vector<LevelRoute>& routes, std::ostream& out) {
  for (const LevelRoute& r : routes) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %.0f %.0f %d", r.entry, r.stations,
                  static_cast<double>(r.metres), static_cast<double>(r.parSeconds), r.levelSeconds);
    // The problem text is streamed separately, so its length is not bound by the buffer.
    out << line;
    if (!r.problem.empty()) {
      out << " # " << r.problem;
    }
    out << '\n';
  }
}

} // namespace citybus
