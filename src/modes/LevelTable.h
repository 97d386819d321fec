#pragma once

#include "modes/Levels.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace citybus {

class DataFile;

// The pick-and-drop level table of data/levels.json: fifteen rows, one per level entry, each
// with its route of stations, and the three parking rewards.
class LevelTable {
public:
  static constexpr int kRows = 15;
  // Walkers the route controller keeps for boarding: no level may pick more.
  static constexpr int kWalkerPool = 30;

  // Waiting spots per station id of the world the levels are played in.
  using StationSpots = std::map<std::string, int>;

  // Throws DataError naming the file and field of a row the game cannot play. With `stations`
  // each stop must name one of them and fit its waiting spots.
  static LevelTable Load(const std::filesystem::path& contentDir,
                         const StationSpots* stations = nullptr);
  static LevelTable FromData(const DataFile& file, const StationSpots* stations = nullptr);

  const std::vector<Levels>& Rows() const { return rows_; }
  const ParkingRewards& Parking() const { return parking_; }

private:
  static std::vector<LevelStop> ReadStops(const DataFile& file, const std::string& row,
                                          const StationSpots* stations);
  static void CheckLoads(const DataFile& file, const std::string& row,
                         const std::vector<LevelStop>& stops);

  std::vector<Levels> rows_;
  ParkingRewards parking_;
};

} // namespace citybus
