#pragma once

#include "modes/Levels.h"

#include <ostream>
#include <string>
#include <vector>

namespace citybus {

class CityPlan;
class LevelTable;

// How far a level's route runs along the city's lanes, from the level's start pose through its
// stations in order, and the time a steady driver needs for it: the route at 30 km/h plus 25 s
// per station for stopping, doors and passengers.
struct LevelRoute {
  static constexpr float kParSpeed = 30.0f / 3.6f; // m/s
  static constexpr float kSecondsPerStation = 25.0f;

  int entry = 0;
  int stations = 0;
  float metres = 0.0f;
  float parSeconds = 0.0f;
  int levelSeconds = 0;
  // Empty when every leg can be driven; else what cannot (a station no lane leads to).
  std::string problem;

  // The row's route in the city; row is the level entry - 1 and picks the start pose.
  static LevelRoute Measure(const CityPlan& city, const Levels& level, int row);
  static std::vector<LevelRoute> MeasureAll(const CityPlan& city, const LevelTable& table);
  // One line per level: ENTRY STATIONS ROUTE_M PAR_S LEVEL_TIME_S.
  static void Print(const std::vector<LevelRoute>& routes, std::ostream& out);
};

} // namespace citybus
