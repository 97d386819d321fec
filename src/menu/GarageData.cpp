/*
 * Reads garage.json into one GarageBus per catalogue bus and rejects data that does not match.
 * Load opens the file and hands it to FromData, which checks the list's length and then has
 * ReadBus check each entry, down to single colour channels through Colours and Colour. The checks
 * count on Fail throwing: the code after a failed check would read values that are missing or out
 * of range.
 */
#include "menu/GarageData.h"

#include "bus/BusCatalogue.h"
#include "platform/data/DataFile.h"

namespace citybus {
namespace {

constexpr int kMaxPrice = 100000000; // coins

glm::vec3 Colour(const DataFile& file, const std::string& pointer) {
  const nlohmann::json& value = file.Root().at(nlohmann::json::json_pointer(pointer));
  if (!value.is_array() || value.size() != 3) {
    file.Fail(pointer, "expected a colour [r, g, b]");
  }
  glm::vec3 colour;
  for (int i = 0; i < 3; ++i) {
    const std::string at = pointer + "/" + std::to_string(i);
    const double channel = file.Number(at);
    // Written as a negated range so that a NaN, for which no comparison holds, is refused too.
    if (!(channel >= 0.0 && channel <= 1.0)) {
      file.Fail(at, "expected a number from 0 to 1");
    }
    colour[i] = static_cast<float>(channel);
  }
  return colour;
}

// An empty list is refused because ShownColour takes front() of the result. Paths grow by index:
// /buses/2/colours/0/1 is the green channel of the third bus's first paint.
std::vector<glm::vec3> Colours(const DataFile& file, const std::string& bus) {
  const std::string pointer = bus + "/colours";
  const nlohmann::json::json_pointer where(pointer);
  if (!file.Root().contains(where) || !file.Root().at(where).is_array() ||
      file.Root().at(where).empty()) {
    file.Fail(pointer, "expected a list of at least one colour (the first is shown)");
  }
  std::vector<glm::vec3> colours;
  for (std::size_t i = 0; i < file.Root().at(where).size(); ++i) {
    colours.push_back(Colour(file, pointer + "/" + std::to_string(i)));
  }
  return colours;
}

GarageBus ReadBus(const DataFile& file, std::size_t index, const BusModel& model) {
  const std::string at = "/buses/" + std::to_string(index);
  GarageBus bus;
  bus.name = file.String(at + "/name");
  // Matching the name catches entries in the wrong order, which the count check alone would let
  // through.
  if (bus.name != model.name) {
    file.Fail(at + "/name", "expected \"" + model.name + "\", the name of bus " +
                                std::to_string(index) + " in data/buses.json");
  }
  bus.price = file.WholeNumber(at + "/price", 0, kMaxPrice);
  if (index == 0 && bus.price != 0) {
    file.Fail(at + "/price", "the first bus is owned from the start: expected 0");
  }
  bus.colours = Colours(file, at);
  return bus;
}

} // namespace

GarageData GarageData::Load(const std::filesystem::path& contentDir,
                            const BusCatalogue& catalogue) {
  return FromData(DataFile::Load(contentDir, "garage.json"), catalogue);
}

GarageData GarageData::FromData(const DataFile& file, const BusCatalogue& catalogue) {
  const nlohmann::json::json_pointer list("/buses");
  if (!file.Root().contains(list) || !file.Root().at(list).is_array()) {
    file.Fail("/buses", "expected a list of buses in the order of data/buses.json");
  }
  const std::size_t count = file.Root().at(list).size();
  // Must come before the loop, which indexes the catalogue's models with this list's positions.
  if (count != catalogue.Count()) {
    file.Fail("/buses", "lists " + std::to_string(count) + " buses but data/buses.json has " +
                            std::to_string(catalogue.Count()));
  }
  GarageData data;
  for (std::size_t i = 0; i < count; ++i) {
    data.buses_.push_back(ReadBus(file, i, catalogue.Models()[i]));
  }
  return data;
}

} // namespace citybus
