#pragma once

#include "modes/Levels.h"

#include <filesystem>
#include <vector>

namespace citybus {

class DataFile;

// The pick-and-drop level table of data/levels.json: fifteen rows, one per level entry.
class LevelTable {
public:
  static constexpr int kRows = 15;

  // Throws DataError naming the file and field of a row the game cannot play.
  static LevelTable Load(const std::filesystem::path& contentDir);
  static LevelTable FromData(const DataFile& file);

  const std::vector<Levels>& Rows() const { return rows_; }

private:
  std::vector<Levels> rows_;
};

} // namespace citybus
