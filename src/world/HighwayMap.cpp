/*
 * Reads the highway's description from JSON and checks it before anything is built from it. Fields
 * are read in dependency order: lane and median sizes set the limit for the curve radius, the
 * loop's length needs that radius, and the tunnel and crossovers are checked against the finished
 * straights. Later code relies on these limits, for example on the tunnel lying on the first
 * straight.
 */
#include "world/HighwayMap.h"

#include "platform/data/DataFile.h"

#include <glm/gtc/constants.hpp>

namespace citybus {
namespace {

// Reads a number and accepts it only from low to high, both ends included. Zero passes where low
// is 0.
float Positive(const DataFile& file, const std::string& pointer, float low, float high) {
  const auto value = static_cast<float>(file.Number(pointer));
  if (value < low || value > high) {
    file.Fail(pointer, "expected " + std::to_string(static_cast<int>(low)) + " to " +
                           std::to_string(static_cast<int>(high)));
  }
  return value;
}

} // namespace

float HighwayMap::Length() const {
  // The two half circles add up to one full circle: straights of 1200 m and a radius of 300 m give
  // 2400 + 1885 = 4285 m.
  return 2.0f * straightLength + 2.0f * glm::pi<float>() * curveRadius;
}

HighwayMap HighwayMap::Load(const std::filesystem::path& contentDir) {
  return Parse(DataFile::Load(contentDir, "highway.json"));
}

HighwayMap HighwayMap::Parse(const DataFile& file) {
  HighwayMap map;
  map.name = file.String("/name");
  map.straightLength = Positive(file, "/straight_length", 100.0f, 5000.0f);
  map.laneWidth = Positive(file, "/lane_width", 3.0f, 4.5f);
  map.lanesEachWay = file.WholeNumber("/lanes_each_way", 2);
  if (map.lanesEachWay > 4) {
    file.Fail("/lanes_each_way", "at most 4 lanes each way");
  }
  map.medianWidth = Positive(file, "/median_width", 2.0f, 20.0f);
  map.shoulder = Positive(file, "/shoulder", 0.0f, 5.0f);
  map.verge = Positive(file, "/verge", 2.0f, 60.0f);
  map.speedLimit = file.WholeNumber("/speed_limit", 30);
  // The tightest lane keeps a radius of 150 m.
  const float inner = map.medianWidth / 2.0f + static_cast<float>(map.lanesEachWay) * map.laneWidth;
  map.curveRadius = static_cast<float>(file.Number("/curve_radius"));
  if (map.curveRadius - inner < 150.0f) {
    file.Fail("/curve_radius", "its inner lane would turn tighter than 150 m (needs at least " +
                                   std::to_string(static_cast<int>(150.0f + inner + 1.0f)) + ")");
  }
  if (map.Length() < 4000.0f) {
    file.Fail("/straight_length", "the loop is only " +
                                      std::to_string(static_cast<int>(map.Length())) +
                                      " m long; it needs 4000 m");
  }
  map.tunnelName = file.String("/tunnel/name");
  map.tunnelFrom = Positive(file, "/tunnel/from", 0.0f, map.straightLength);
  map.tunnelTo = Positive(file, "/tunnel/to", 0.0f, map.straightLength);
  if (map.tunnelTo - map.tunnelFrom < 60.0f) {
    file.Fail("/tunnel/to", "the tunnel must run at least 60 m along the first straight");
  }
  const nlohmann::json& crossovers = file.Root().value("crossovers", nlohmann::json::array());
  if (!crossovers.is_array() || crossovers.empty()) {
    file.Fail("/crossovers", "expected a list of at least 1 place to turn back");
  }
  for (std::size_t i = 0; i < crossovers.size(); ++i) {
    const std::string p = "/crossovers/" + std::to_string(i);
    const auto at = static_cast<float>(file.Number(p));
    const bool onFirst = at >= 20.0f && at <= map.straightLength - 20.0f;
    // The second straight starts after the first one and a half circle. With 1200 m straights and
    // a radius of 300 m that is about 2142, so crossovers may lie at 20 to 1180 or at about 2162
    // to 3322.
    const float second = map.straightLength + glm::pi<float>() * map.curveRadius;
    const bool onSecond = at >= second + 20.0f && at <= second + map.straightLength - 20.0f;
    if (!onFirst && !onSecond) {
      file.Fail(p, "crossovers must lie on a straight, 20 m from its ends");
    }
    if (at + 30.0f > map.tunnelFrom && at - 30.0f < map.tunnelTo) {
      file.Fail(p, "no crossover inside or next to the tunnel");
    }
    map.crossovers.push_back(at);
  }
  map.spawnLane = file.WholeNumber("/spawn_point/lane", 1);
  if (map.spawnLane > map.lanesEachWay) {
    file.Fail("/spawn_point/lane", "no lane " + std::to_string(map.spawnLane) + " on " + map.name);
  }
  // The upper limit is the loop's length, so the straights and the radius must already be read.
  map.spawnAt = Positive(file, "/spawn_point/at", 0.0f, map.Length());
  map.lampSpacing = Positive(file, "/lamp_spacing", 20.0f, 500.0f);
  map.trees = file.WholeNumber("/trees", 0);
  map.hills = file.WholeNumber("/hills", 0);
  return map;
}

} // namespace citybus
