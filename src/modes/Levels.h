#pragma once

namespace citybus {

// One row of the pick-and-drop level table: what a level gives the driver. Row i is level
// entry i + 1, shared by the three weathers.
struct Levels {
  int LevelTime = 0;        // s on the level clock
  int CollisionChances = 0; // collisions forgiven
  int LevelReward = 0;      // coins per ticket
};

} // namespace citybus
