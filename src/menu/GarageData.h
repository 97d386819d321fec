#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

class BusCatalogue;
class DataFile;

// What the garage sells of one bus: its price and its paints.
struct GarageBus {
  std::string name;
  int price = 0; // coins
  // Body colours, linear 0..1; the first is the one shown.
  std::vector<glm::vec3> colours;

  glm::vec3 ShownColour() const { return colours.front(); }
};

// The garage's offer from data/garage.json, one entry per bus of the catalogue and in its
// order. The first bus is owned from the start, so it costs nothing.
class GarageData {
public:
  // Throws DataError naming the file and field of anything that does not fit the catalogue.
  static GarageData Load(const std::filesystem::path& contentDir, const BusCatalogue& catalogue);
  static GarageData FromData(const DataFile& file, const BusCatalogue& catalogue);

  const std::vector<GarageBus>& Buses() const { return buses_; }

private:
  std::vector<GarageBus> buses_;
};

} // namespace citybus
