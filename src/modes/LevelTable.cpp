#include "modes/LevelTable.h"

#include "platform/data/DataFile.h"

#include <string>

namespace citybus {

LevelTable LevelTable::Load(const std::filesystem::path& contentDir) {
  return FromData(DataFile::Load(contentDir, "levels.json"));
}

LevelTable LevelTable::FromData(const DataFile& file) {
  const nlohmann::json& levels = file.Root().value("levels", nlohmann::json());
  if (!levels.is_array() || levels.size() != kRows) {
    file.Fail("/levels", "expected a list of " + std::to_string(kRows) + " levels");
  }
  LevelTable table;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string row = "/levels/" + std::to_string(i);
    Levels level;
    level.LevelTime = file.WholeNumber(row + "/LevelTime", 2);
    level.CollisionChances = file.WholeNumber(row + "/CollisionChances", 0);
    level.LevelReward = file.WholeNumber(row + "/LevelReward", 0);
    table.rows_.push_back(level);
  }
  return table;
}

} // namespace citybus
