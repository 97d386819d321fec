#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace citybus {

class DataFile;

// data/highway.json: a loop of two straights joined by two half circles, two carriageways with
// a median barrier, one tunnel, crossovers through the median where traffic may turn back.
// Distances "along" are metres of the loop's centre line from the start of the first straight.
struct HighwayMap {
  std::string name;
  float straightLength = 1000.0f;
  float curveRadius = 300.0f;
  int lanesEachWay = 2;
  float laneWidth = 3.75f;
  float medianWidth = 6.0f;
  float shoulder = 2.5f;
  float verge = 15.0f;
  int speedLimit = 100;
  std::string tunnelName;
  float tunnelFrom = 0.0f;
  float tunnelTo = 0.0f;
  std::vector<float> crossovers;
  int spawnLane = 1;
  float spawnAt = 0.0f;
  float lampSpacing = 60.0f;
  int trees = 500;
  int hills = 10;

  float Length() const;

  static HighwayMap Load(const std::filesystem::path& contentDir);
  static HighwayMap Parse(const DataFile& file);
};

} // namespace citybus
