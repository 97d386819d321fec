/*
 * Reads the level table from JSON and checks it while building it, so that a bad row stops the
 * load with the field's path in the message. FromData takes the rewards and then the rows in file
 * order; ReadStops checks each station call by itself, and CheckLoads then follows the passengers
 * along the whole route. Checks against the city run only when the caller passes its stations.
 */
#include "modes/LevelTable.h"

#include "platform/data/DataFile.h"

#include <set>
#include <string>

namespace citybus {
namespace {

// A missing flag counts as false, but one of another type is an error, so a quoted "true" is
// refused.
bool Flag(const DataFile& file, const std::string& pointer) {
  const nlohmann::json::json_pointer at(pointer);
  if (!file.Root().contains(at)) {
    return false;
  }
  const nlohmann::json& value = file.Root().at(at);
  if (!value.is_boolean()) {
    file.Fail(pointer, "expected true or false");
  }
  return value.get<bool>();
}

// A count that may be left out for none.
int Count(const DataFile& file, const std::string& pointer) {
  const nlohmann::json::json_pointer at(pointer);
  return file.Root().contains(at) ? file.WholeNumber(pointer, 0) : 0;
}

} // namespace

LevelTable LevelTable::Load(const std::filesystem::path& contentDir, const StationSpots* stations) {
  return FromData(DataFile::Load(contentDir, "levels.json"), stations);
}

LevelTable LevelTable::FromData(const DataFile& file, const StationSpots* stations) {
  // value returns a new object, which this reference keeps alive to the end of the function; a
  // missing key gives null, which then fails the array test.
  const nlohmann::json& levels = file.Root().value("levels", nlohmann::json());
  if (!levels.is_array() || levels.size() != kRows) {
    file.Fail("/levels", "expected a list of " + std::to_string(kRows) + " levels");
  }
  LevelTable table;
  table.parking_.PerfectParkingReward = file.WholeNumber("/PerfectParkingReward", 0);
  table.parking_.GoodParkingReward = file.WholeNumber("/GoodParkingReward", 0);
  table.parking_.AverageParkingReward = file.WholeNumber("/AverageParkingReward", 0);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string row = "/levels/" + std::to_string(i);
    Levels level;
    level.LevelTime = file.WholeNumber(row + "/LevelTime", 2);
    level.CollisionChances = file.WholeNumber(row + "/CollisionChances", 0);
    level.LevelReward = file.WholeNumber(row + "/LevelReward", 0);
    level.busStops = ReadStops(file, row, stations);
    table.rows_.push_back(level);
  }
  return table;
}

std::vector<LevelStop> LevelTable::ReadStops(const DataFile& file, const std::string& row,
                                             const StationSpots* stations) {
  const nlohmann::json::json_pointer at(row + "/busStops");
  if (!file.Root().contains(at) || !file.Root().at(at).is_array() || file.Root().at(at).empty()) {
    file.Fail(row + "/busStops", "expected a list of at least one station");
  }
  std::vector<LevelStop> stops;
  std::set<std::string> seen;
  for (std::size_t k = 0; k < file.Root().at(at).size(); ++k) {
    const std::string stop = row + "/busStops/" + std::to_string(k);
    LevelStop s;
    s.station = file.String(stop + "/station");
    // This test must come before the look-up of waiting spots below, where at would throw for an
    // unknown id.
    if (stations != nullptr && !stations->contains(s.station)) {
      file.Fail(stop + "/station", "no station \"" + s.station + "\" in the city");
    }
    // A served station's trigger is gone for the rest of the level.
    if (!seen.insert(s.station).second) {
      file.Fail(stop + "/station", "station \"" + s.station + "\" is called at twice");
    }
    s.ToPick = Count(file, stop + "/ToPick");
    s.ToDrop = Count(file, stop + "/ToDrop");
    s.isFuelStop = Flag(file, stop + "/isFuelStop");
    if (s.isFuelStop && s.ToPick > 0) {
      file.Fail(stop + "/ToPick", "a fuel stop picks no one: expected 0");
    }
    if (stations != nullptr && s.ToPick > stations->at(s.station)) {
      file.Fail(stop + "/ToPick", "station \"" + s.station + "\" has only " +
                                      std::to_string(stations->at(s.station)) + " waiting spots");
    }
    stops.push_back(s);
  }
  // Runs after all stops are read, as whether a drop is possible depends on the stops before it.
  CheckLoads(file, row, stops);
  return stops;
}

void LevelTable::CheckLoads(const DataFile& file, const std::string& row,
                            const std::vector<LevelStop>& stops) {
  // picked is the total over the level and never falls, while onBoard follows the current load.
  // Picking 20, dropping 20 and picking 15 fails at 35 against a pool of 30, though no more than
  // 20 ride at once.
  int picked = 0;
  int onBoard = 0;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const std::string stop = row + "/busStops/" + std::to_string(k);
    // Those boarding here are not on board yet when the others step out.
    if (stops[k].ToDrop > onBoard) {
      file.Fail(stop + "/ToDrop", "only " + std::to_string(onBoard) + " passengers are on board");
    }
    // The check above keeps this from going below zero. Passengers still on board after the last
    // stop are accepted.
    onBoard += stops[k].ToPick - stops[k].ToDrop;
    picked += stops[k].ToPick;
    if (picked > kWalkerPool) {
      file.Fail(stop + "/ToPick", "the level picks " + std::to_string(picked) +
                                      " passengers, more than the " + std::to_string(kWalkerPool) +
                                      " walkers");
    }
  }
}

} // namespace citybus
