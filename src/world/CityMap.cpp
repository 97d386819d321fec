/*
 * Reads the city's JSON data into a CityMap, checking fields as they are taken and reporting a bad
 * one through DataFile::Fail with a pointer to where it stands. Parse drives the readers in a
 * fixed order: streets come first, because later readers turn street names into indices of
 * CityMap::streets and count streets to bound the blocks. Checks that need the finished grid, such
 * as whether a lane position lies between two junctions, are left to CityPlan. The longest bus
 * length comes from a second file, since stations are sized by it.
 */
#include "world/CityMap.h"

#include "platform/data/DataFile.h"

#include <algorithm>

namespace citybus {
namespace {

// Extends a JSON pointer by one list index: "/streets" and 3 give "/streets/3".
std::string At(const std::string& base, std::size_t index) {
  return base + "/" + std::to_string(index);
}

// Tests for presence, then type, then length, so that at() and size() run only on a list that is
// there. The result can exceed the minimum, so a caller wanting an exact count compares it again.
std::size_t ArraySize(const DataFile& file, const std::string& pointer, std::size_t minimum) {
  const nlohmann::json::json_pointer where(pointer);
  if (!file.Root().contains(where) || !file.Root().at(where).is_array() ||
      file.Root().at(where).size() < minimum) {
    file.Fail(pointer, "expected a list of at least " + std::to_string(minimum));
  }
  return file.Root().at(where).size();
}

// The index refers to map.streets, so ReadStreets must have filled that list before anything calls
// this. Storing indices also means the list must keep its order afterwards.
int StreetIndex(const DataFile& file, const CityMap& map, const std::string& pointer) {
  const std::string name = file.String(pointer);
  const int index = map.FindStreet(name);
  if (index < 0) {
    file.Fail(pointer, "no street named \"" + name + "\"");
  }
  return index;
}

Street ReadStreet(const DataFile& file, const std::string& p) {
  Street street;
  street.name = file.String(p + "/name");
  const std::string runs = file.String(p + "/runs");
  if (runs != "x" && runs != "z") {
    file.Fail(p + "/runs", "expected \"x\" or \"z\"");
  }
  street.runs = runs == "x" ? StreetAxis::X : StreetAxis::Z;
  street.at = static_cast<float>(file.Number(p + "/at"));
  street.lanesEachWay = file.WholeNumber(p + "/lanes", 1);
  // Lanes are capped at 3 each way, so a street has at most 6 in all.
  if (street.lanesEachWay > 3) {
    file.Fail(p + "/lanes", "at most 3 lanes each way");
  }
  street.speedLimit = file.WholeNumber(p + "/speed_limit", 10);
  return street;
}

// Checks on a single street run while reading; the count per axis and the spacing need the full
// list and follow in their own passes.
void ReadStreets(const DataFile& file, CityMap& map) {
  const std::size_t count = ArraySize(file, "/streets", 2);
  for (std::size_t i = 0; i < count; ++i) {
    Street street = ReadStreet(file, At("/streets", i));
    // The new street is not in the list yet, so a match can only be an earlier one. Names have to
    // be unique because the rest of the data refers to streets by name.
    if (map.FindStreet(street.name) >= 0) {
      file.Fail(At("/streets", i) + "/name", "a second street named \"" + street.name + "\"");
    }
    map.streets.push_back(std::move(street));
  }
  for (StreetAxis axis : {StreetAxis::X, StreetAxis::Z}) {
    const auto n = std::count_if(map.streets.begin(), map.streets.end(),
                                 [axis](const Street& s) { return s.runs == axis; });
    // Seven parallel streets enclose six rows or columns of blocks. This is stricter than the
    // minimum of 2 asked of the list above: a valid city has at least 14 streets.
    if (n < 7) {
      file.Fail("/streets", std::string("a grid of 6 x 6 blocks needs 7 streets along ") +
                                (axis == StreetAxis::X ? "x" : "z") + ", found " +
                                std::to_string(n));
    }
  }
  // Room for a block between neighbouring parallel streets.
  for (std::size_t i = 0; i < map.streets.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Street& a = map.streets[i];
      const Street& b = map.streets[j];
      // Compares each pair once, whatever order the file lists the streets in. A distance of
      // exactly 80 m passes; the message cuts the distance to whole metres, so 79.6 reads as 79.
      if (a.runs == b.runs && std::abs(a.at - b.at) < 80.0f) {
        file.Fail(At("/streets", i) + "/at",
                  "only " + std::to_string(static_cast<int>(std::abs(a.at - b.at))) + " m from \"" +
                      b.name + "\"; parallel streets need 80 m between them");
      }
    }
  }
}

// The position is taken as it stands, with no check that it lies on the street; CityPlan does that
// and uses the stored pointer to name the field.
LanePlace ReadLanePlace(const DataFile& file, const CityMap& map, const std::string& p) {
  LanePlace place;
  place.pointer = p;
  place.street = StreetIndex(file, map, p + "/street");
  const std::string direction = file.String(p + "/direction");
  if (direction != "+" && direction != "-") {
    file.Fail(p + "/direction", "expected \"+\" or \"-\" (along or against the street's axis)");
  }
  place.direction = direction == "+" ? 1 : -1;
  place.lane = file.WholeNumber(p + "/lane", 1);
  const Street& street = map.streets[static_cast<std::size_t>(place.street)];
  if (place.lane > street.lanesEachWay) {
    file.Fail(p + "/lane",
              "no lane " + std::to_string(place.lane) + " on street \"" + street.name + "\"");
  }
  place.at = static_cast<float>(file.Number(p + "/at"));
  return place;
}

SignalControl ReadControl(const DataFile& file, const std::string& p) {
  const std::string control = file.String(p);
  if (control == "rotation") {
    return SignalControl::LineRotation;
  }
  if (control == "crossroads") {
    return SignalControl::Crossroads;
  }
  if (control == "none") {
    return SignalControl::None;
  }
  file.Fail(p, "expected \"rotation\", \"crossroads\" or \"none\"");
}

void ReadJunctions(const DataFile& file, CityMap& map) {
  const std::size_t count = ArraySize(file, "/junctions", 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string p = At("/junctions", i);
    JunctionData junction;
    junction.streetA = StreetIndex(file, map, p + "/streets/0");
    junction.streetB = StreetIndex(file, map, p + "/streets/1");
    // This also catches one street named twice, as it runs parallel to itself.
    if (map.streets[static_cast<std::size_t>(junction.streetA)].runs ==
        map.streets[static_cast<std::size_t>(junction.streetB)].runs) {
      file.Fail(p + "/streets", "parallel streets never meet");
    }
    junction.control = ReadControl(file, p + "/signals");
    map.junctions.push_back(junction);
  }
}

int CountAlong(const CityMap& map, StreetAxis axis) {
  return static_cast<int>(std::count_if(map.streets.begin(), map.streets.end(),
                                        [axis](const Street& s) { return s.runs == axis; }));
}

BlockRef ReadBlock(const DataFile& file, const CityMap& map, const std::string& p) {
  BlockRef block;
  block.column = file.WholeNumber(p + "/0", 0);
  block.row = file.WholeNumber(p + "/1", 0);
  // Blocks lie between neighbouring streets, so n streets bound n - 1 of them. With 7 z streets
  // the columns run from 0 to 5, and column 6 is refused.
  if (block.column >= CountAlong(map, StreetAxis::Z) - 1 ||
      block.row >= CountAlong(map, StreetAxis::X) - 1) {
    file.Fail(p, "no block [" + std::to_string(block.column) + ", " + std::to_string(block.row) +
                     "] in the grid");
  }
  return block;
}

void ReadLandmarks(const DataFile& file, CityMap& map) {
  const std::size_t count = ArraySize(file, "/landmarks", 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string p = At("/landmarks", i);
    LandmarkData landmark;
    landmark.pointer = p;
    landmark.name = file.String(p + "/name");
    landmark.block = ReadBlock(file, map, p + "/block");
    const std::string faces = file.String(p + "/faces");
    // The length is tested first, so faces[0] is read only from a string of exactly one character.
    // CityPlan::PlaceLandmarks relies on this set of four letters.
    if (faces.size() != 1 || std::string("nsew").find(faces[0]) == std::string::npos) {
      file.Fail(p + "/faces", "expected \"n\", \"s\", \"e\" or \"w\"");
    }
    landmark.faces = faces[0];
    landmark.width = static_cast<float>(file.Number(p + "/size/0"));
    landmark.depth = static_cast<float>(file.Number(p + "/size/1"));
    landmark.height = static_cast<float>(file.Number(p + "/size/2"));
    if (landmark.width <= 0.0f || landmark.depth <= 0.0f || landmark.height <= 0.0f) {
      file.Fail(p + "/size", "expected a positive width, depth and height");
    }
    map.landmarks.push_back(std::move(landmark));
  }
}

void ReadStations(const DataFile& file, CityMap& map) {
  const std::size_t count = ArraySize(file, "/stations", 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string p = At("/stations", i);
    StationData station;
    station.id = file.String(p + "/id");
    // Only ids have to be unique; two stations may share a display name.
    for (const StationData& other : map.stations) {
      if (other.id == station.id) {
        file.Fail(p + "/id", "a second station with id \"" + station.id + "\"");
      }
    }
    station.name = file.String(p + "/name");
    // The lane fields sit beside id and name in the station's own entry, so the same pointer
    // serves both.
    station.place = ReadLanePlace(file, map, p);
    map.stations.push_back(std::move(station));
  }
}

// Makes sure that both ends cross the tunnel's street. Whether they are neighbours is settled in
// CityPlan::PlaceTunnel, once the grid has cut the streets into segments.
void ReadTunnel(const DataFile& file, CityMap& map) {
  map.tunnel.street = StreetIndex(file, map, "/tunnel/street");
  map.tunnel.fromStreet = StreetIndex(file, map, "/tunnel/from");
  map.tunnel.toStreet = StreetIndex(file, map, "/tunnel/to");
  const StreetAxis runs = map.streets[static_cast<std::size_t>(map.tunnel.street)].runs;
  for (int cross : {map.tunnel.fromStreet, map.tunnel.toStreet}) {
    if (map.streets[static_cast<std::size_t>(cross)].runs == runs) {
      file.Fail("/tunnel", "its ends must be cross streets of \"" +
                               map.streets[static_cast<std::size_t>(map.tunnel.street)].name +
                               "\"");
    }
  }
}

} // namespace

// Returns the first match, or -1 when no street has the name. The comparison is exact, case
// included.
int CityMap::FindStreet(const std::string& name) const {
  for (std::size_t i = 0; i < streets.size(); ++i) {
    if (streets[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

float CityMap::LongestBus(const std::filesystem::path& contentDir) {
  const DataFile file = DataFile::Load(contentDir, "buses.json");
  const std::size_t count = ArraySize(file, "/buses", 1);
  float longest = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    // The third number of the body size is the length; the other two are not read here.
    longest = std::max(longest, static_cast<float>(file.Number(At("/buses", i) + "/body/size/2")));
  }
  return longest;
}

CityMap CityMap::Load(const std::filesystem::path& contentDir) {
  return Parse(DataFile::Load(contentDir, "city.json"), LongestBus(contentDir));
}

// Needs ReadStreets before all the other readers, which look streets up by name or count them. The
// bus length is passed in, so a map can be parsed without the bus data at hand.
CityMap CityMap::Parse(const DataFile& file, float longestBus) {
  CityMap map;
  map.longestBus = longestBus;
  map.laneWidth = static_cast<float>(file.Number("/lane_width"));
  map.pavementWidth = static_cast<float>(file.Number("/pavement_width"));
  if (map.laneWidth < 2.5f || map.laneWidth > 4.5f) {
    file.Fail("/lane_width", "expected 2.5 to 4.5 m");
  }
  if (map.pavementWidth < 2.5f || map.pavementWidth > 8.0f) {
    file.Fail("/pavement_width", "expected 2.5 to 8 m");
  }
  ReadStreets(file, map);
  ReadJunctions(file, map);
  ReadTunnel(file, map);
  map.park = ReadBlock(file, map, "/park");
  map.square = ReadBlock(file, map, "/square");
  map.fuelStation = ReadBlock(file, map, "/fuel_station");
  ReadLandmarks(file, map);
  ReadStations(file, map);
  map.freeRun = ReadLanePlace(file, map, "/free_run");
  // ArraySize catches a missing or short list, and the comparison below a long one, so there is
  // one pose for each of the kLevelPoses levels, in file order.
  const std::size_t levels = ArraySize(file, "/levels", kLevelPoses);
  if (levels != kLevelPoses) {
    file.Fail("/levels", "expected exactly " + std::to_string(kLevelPoses) + " level poses");
  }
  for (std::size_t i = 0; i < levels; ++i) {
    map.levels.push_back(ReadLanePlace(file, map, At("/levels", i)));
  }
  return map;
}

} // namespace citybus
