/*
 * Checks the garage's names, prices and colours against the bus catalogue, using the shipped data
 * and altered copies of it. Good data is loaded and compared field by field, while each faulty
 * copy must end in a DataError whose text gives the file, the JSON path and the problem. The
 * altered copies start from the shipped file, so the indices and counts used here depend on it
 * listing four buses.
 */
#include "menu/GarageData.h"

#include "bus/BusCatalogue.h"
#include "platform/data/DataFile.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Built from the source directory, so the tests don't depend on where they are started.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

class GarageDataTest : public ::testing::Test {
protected:
  // Reads the file anew and returns it by value, so one case's changes never reach the next.
  static Json Shipped() { return DataFile::Load(kData, "garage.json").Root(); }
  BusCatalogue catalogue = BusCatalogue::Load(kData);
};

TEST_F(GarageDataTest, TheShippedGarageFitsTheCatalogue) {
  const GarageData garage = GarageData::Load(kData, catalogue);
  // Asserted because the loop uses the same index into the catalogue.
  ASSERT_EQ(garage.Buses().size(), catalogue.Count());
  // Starting below zero lets the free first bus pass the strict comparison.
  int previous = -1;
  for (std::size_t i = 0; i < garage.Buses().size(); ++i) {
    const GarageBus& bus = garage.Buses()[i];
    EXPECT_EQ(bus.name, catalogue.Models()[i].name);
    EXPECT_GT(bus.price, previous) << "each bus costs more than the one before: " << bus.name;
    previous = bus.price;
    // Calling front() on an empty list is undefined, so the test stops here first.
    ASSERT_FALSE(bus.colours.empty());
    EXPECT_EQ(bus.ShownColour(), bus.colours.front());
  }
  EXPECT_EQ(garage.Buses().front().price, 0);
}

TEST_F(GarageDataTest, ReadsPricesAndColoursAsWritten) {
  Json root = Shipped();
  root["buses"][1]["price"] = 1234;
  // Whole and fractional channels are mixed on purpose: both must be read as floats.
  root["buses"][1]["colours"] = Json::parse("[[0, 0.5, 1], [0.25, 0.25, 0.25]]");
  const GarageData garage = GarageData::FromData(DataFile("data/garage.json", root), catalogue);
  EXPECT_EQ(garage.Buses()[1].price, 1234);
  ASSERT_EQ(garage.Buses()[1].colours.size(), 2u);
  // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary forms.
  EXPECT_EQ(garage.Buses()[1].ShownColour(), glm::vec3(0.0f, 0.5f, 1.0f));
  EXPECT_EQ(garage.Buses()[1].colours[1], glm::vec3(0.25f));
}

TEST_F(GarageDataTest, ProblemsNameTheFileAndTheField) {
  // Paths count from zero, so /buses/2/price is the third bus. An absent colour list gives the
  // same message as an empty one, whereas an absent price or name is reported as missing.
  const struct {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* message;
  } cases[] = {
      {"price missing", [](Json& j) { j["buses"][2].erase("price"); },
       "data/garage.json: /buses/2/price: missing"},
      {"negative price", [](Json& j) { j["buses"][3]["price"] = -5; },
       "data/garage.json: /buses/3/price: expected a whole number"},
      {"fractional price", [](Json& j) { j["buses"][1]["price"] = 99.5; },
       "data/garage.json: /buses/1/price: expected a whole number"},
      {"starter bus for sale", [](Json& j) { j["buses"][0]["price"] = 100; },
       "data/garage.json: /buses/0/price: the first bus is owned from the start"},
      {"wrong name", [](Json& j) { j["buses"][1]["name"] = "Midi Hoper"; },
       "data/garage.json: /buses/1/name: expected \"Midi Hopper\""},
      {"name missing", [](Json& j) { j["buses"][0].erase("name"); },
       "data/garage.json: /buses/0/name: missing"},
      {"one bus short", [](Json& j) { j["buses"].erase(3); },
       "data/garage.json: /buses: lists 3 buses but data/buses.json has 4"},
      {"one bus too many", [](Json& j) { j["buses"].push_back(j["buses"][3]); },
       "data/garage.json: /buses: lists 5 buses but data/buses.json has 4"},
      {"no list", [](Json& j) { j["buses"] = Json::object(); },
       "data/garage.json: /buses: expected a list"},
      {"no colours", [](Json& j) { j["buses"][1]["colours"] = Json::array(); },
       "data/garage.json: /buses/1/colours: expected a list of at least one colour"},
      {"colours missing", [](Json& j) { j["buses"][2].erase("colours"); },
       "data/garage.json: /buses/2/colours: expected a list of at least one colour"},
      {"two channels", [](Json& j) { j["buses"][1]["colours"][0] = Json::parse("[1, 0.5]"); },
       "data/garage.json: /buses/1/colours/0: expected a colour [r, g, b]"},
      {"channel above 1", [](Json& j) { j["buses"][3]["colours"][1][2] = 1.5; },
       "data/garage.json: /buses/3/colours/1/2: expected a number from 0 to 1"},
      {"channel not a number", [](Json& j) { j["buses"][0]["colours"][0][0] = "red"; },
       "data/garage.json: /buses/0/colours/0/0: expected a number"},
  };
  for (const auto& c : cases) {
    Json root = Shipped();
    // Makes one change to a fresh copy, so the message can be traced to that change.
    c.spoil(root);
    try {
      GarageData::FromData(DataFile("data/garage.json", root), catalogue);
      // Reached just when nothing was thrown. Catching by hand, instead of merely expecting a
      // throw, lets the text be checked as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const DataError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
    }
  }
}

TEST_F(GarageDataTest, AMissingFileIsReportedByName) {
  try {
    // The catalogue was loaded from the real folder by the fixture, so the error can only concern
    // the garage file. The message gives the usual data/garage.json name, not the folder that was
    // tried.
    GarageData::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "no-such-folder", catalogue);
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_THAT(e.what(), HasSubstr("data/garage.json: cannot be read"));
  }
}

} // namespace
} // namespace citybus
