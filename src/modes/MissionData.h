#pragma once

#include "modes/Mission.h"

#include <filesystem>
#include <vector>

namespace citybus {

class DataFile;

// The free-mode challenges of data/missions.json, in challenge order (challenge k is entry
// k - 1). Every mission has a goal the driving scene can reach and a condition it can judge.
class MissionData {
public:
  // Throws DataError naming the file and field of anything that could not be played or judged,
  // e.g. "data/missions.json: /missions/4/Challenges/1/state: ...".
  static MissionData Load(const std::filesystem::path& contentDir);
  static MissionData FromData(const DataFile& file);

  const std::vector<Mission>& Missions() const { return missions_; }

private:
  std::vector<Mission> missions_;
};

} // namespace citybus
