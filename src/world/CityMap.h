#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace citybus {

class DataFile;

// Which world axis a street runs along: an "x" street keeps its z and runs east-west.
enum class StreetAxis { X, Z };

enum class SignalControl { None, LineRotation, Crossroads };

struct Street {
  std::string name;
  StreetAxis runs = StreetAxis::X;
  // The street's centre line: its z for an x street, its x for a z street.
  float at = 0.0f;
  int lanesEachWay = 1;
  // km/h
  int speedLimit = 50;
};

// A spot on a lane: street, direction of travel along its axis (+1 or -1), lane counted from
// the kerb (1 = the kerb lane), and the position along the street's axis. `pointer` is where it
// was read, for messages.
struct LanePlace {
  int street = 0;
  int direction = 1;
  int lane = 1;
  float at = 0.0f;
  std::string pointer;
};

struct StationData {
  std::string id;
  std::string name;
  LanePlace place;
};

struct JunctionData {
  int streetA = 0;
  int streetB = 0;
  SignalControl control = SignalControl::None;
};

// A block by its column (between z streets, west to east) and row (between x streets, south to
// north), counted from 0.
struct BlockRef {
  int column = 0;
  int row = 0;
};

struct LandmarkData {
  std::string name;
  BlockRef block;
  // The side of the block its front and its event volume face: 'n', 's', 'e' or 'w'.
  char faces = 's';
  // Footprint width, depth and height in metres.
  float width = 20.0f;
  float depth = 20.0f;
  float height = 30.0f;
  std::string pointer;
};

// A street segment between two cross streets that runs under cover.
struct TunnelData {
  int street = -1;
  int fromStreet = -1;
  int toStreet = -1;
};

// data/city.json, read and checked field by field.
struct CityMap {
  float laneWidth = 3.5f;
  float pavementWidth = 4.5f;
  std::vector<Street> streets;
  std::vector<JunctionData> junctions;
  TunnelData tunnel;
  BlockRef park;
  BlockRef square;
  BlockRef fuelStation;
  std::vector<LandmarkData> landmarks;
  std::vector<StationData> stations;
  LanePlace freeRun;
  std::vector<LanePlace> levels;
  // The longest bus of data/buses.json, metres: stations are built with room for it.
  float longestBus = 12.0f;

  static constexpr int kLevelPoses = 15;

  // Throws DataError naming the file and the field.
  static CityMap Load(const std::filesystem::path& contentDir);
  static CityMap Parse(const DataFile& file, float longestBus);
  // The longest body of data/buses.json.
  static float LongestBus(const std::filesystem::path& contentDir);

  int FindStreet(const std::string& name) const;
};

} // namespace citybus
