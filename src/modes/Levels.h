#pragma once

#include <string>
#include <vector>

namespace citybus {

// One call of a level's route: the world's station (by its id) and what happens there.
struct LevelStop {
  std::string station; // a station id of the city, such as "ST08"
  int ToPick = 0;      // passengers boarding here
  int ToDrop = 0;      // passengers leaving here, the longest on board first
  bool isFuelStop = false;
};

// One row of the pick-and-drop level table: what a level gives the driver. Row i is level
// entry i + 1, shared by the three weathers.
struct Levels {
  int LevelTime = 0;               // s on the level clock
  int CollisionChances = 0;        // collisions forgiven
  int LevelReward = 0;             // coins per ticket
  std::vector<LevelStop> busStops; // in driving order; the last one ends the level
};

// Coins per graded station stop, the same in every level.
struct ParkingRewards {
  int PerfectParkingReward = 0;
  int GoodParkingReward = 0;
  int AverageParkingReward = 0;
};

} // namespace citybus
