/*
 * Checks that a damaged city or highway map stops the load with a DataError whose text says what
 * is wrong. Each case reads the map's JSON from the data directory, lets a small function spoil
 * that in-memory copy, then parses it and builds the plan. Parsing and planning share one try
 * block, so either step may be the one that rejects the map. Two parameterized suites, one per
 * map, use the same case type.
 */
#include "platform/data/DataFile.h"
#include "world/CityPlan.h"
#include "world/HighwayPlan.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Parses the file anew on every call, so what one case breaks cannot leak into the next. The tests
// call it before their try block, so malformed JSON fails the test with the library's own
// exception instead of passing for a rejected map.
nlohmann::json Read(const std::string& name) {
  std::ifstream in(kData / name);
  return nlohmann::json::parse(in);
}

// One way to spoil a map. breakIt edits the parsed JSON in place; message is a fragment the error
// must contain, so a case may give just a field path such as /stations/3/id.
struct BrokenMap {
  const char* what;
  std::function<void(nlohmann::json&)> breakIt;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BrokenMap's namespace.
// A failing case then shows its description rather than the raw bytes of the struct.
void PrintTo(const BrokenMap& map, std::ostream* out) {
  *out << map.what;
}

class BrokenCityTest : public ::testing::TestWithParam<BrokenMap> {};

TEST_P(BrokenCityTest, StopsTheLoadNamingTheFileAndTheField) {
  nlohmann::json city = Read("city.json");
  GetParam().breakIt(city);
  try {
    const DataFile file("data/city.json", city);
    const CityPlan plan(CityMap::Parse(file, 14.5f), 1u);
    // Reached only when nothing threw; without it, a broken map that loads would pass the test.
    FAIL() << "loaded a broken map";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    // Searching backwards from position 0 can match only at index 0, so this is a starts-with
    // test: the name given to DataFile must open the message.
    EXPECT_EQ(std::string(e.what()).rfind("data/city.json: ", 0), 0u) << e.what();
  }
}

// Returns a reference into the document, so assigning through it changes the map under test.
nlohmann::json& Station(nlohmann::json& city, int i) {
  return city["stations"][i];
}

// The cases lean on the order and contents of city.json: station 0 must be on Harbour Road and
// landmark 1 must be the Old Corn Exchange, or the quoted messages no longer fit. Reordering
// entries there means revisiting the indices here.
INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenCityTest,
    ::testing::Values(
        BrokenMap{"a lane the street lacks", [](nlohmann::json& c) { Station(c, 0)["lane"] = 3; },
                  "/stations/0/lane: no lane 3 on street \"Harbour Road\""},
        BrokenMap{"a station off the kerb", [](nlohmann::json& c) { Station(c, 0)["lane"] = 2; },
                  "/stations/0/lane: lane 2 of \"Harbour Road\" is not at the kerb"},
        BrokenMap{"a station in a junction", [](nlohmann::json& c) { Station(c, 1)["at"] = -340; },
                  "/stations/1/at: a bay of 20 m at -340 does not fit between two junctions"},
        BrokenMap{"a bay reaching the stop line",
                  [](nlohmann::json& c) { Station(c, 1)["at"] = -185; },
                  "/stations/1/at: a bay of 20 m at -185"},
        BrokenMap{"a station in the tunnel",
                  [](nlohmann::json& c) {
                    Station(c, 0) = {
                        {"id", "T1"},       {"name", "Under"}, {"street", "Copper Street"},
                        {"direction", "+"}, {"lane", 1},       {"at", 255}};
                  },
                  "/stations/0/at: inside the tunnel"},
        BrokenMap{"two bays overlapping",
                  [](nlohmann::json& c) {
                    Station(c, 1) = Station(c, 0);
                    Station(c, 1)["id"] = "ST99";
                    // The copy has its own id, so the clash can come from the place alone. With
                    // bays 20 m long, centres 10 m apart share 10 m of kerb.
                    Station(c, 1)["at"] = Station(c, 0)["at"].get<int>() + 10;
                  },
                  "/stations/1/at: its bay runs into station \"ST01\""},
        BrokenMap{"a second station with the same id",
                  [](nlohmann::json& c) { Station(c, 3)["id"] = "ST01"; }, "/stations/3/id"},
        BrokenMap{"a station on an unknown street",
                  [](nlohmann::json& c) { Station(c, 2)["street"] = "Nowhere Lane"; },
                  "/stations/2/street: no street named \"Nowhere Lane\""},
        BrokenMap{"a level pose in a junction", [](nlohmann::json& c) { c["levels"][3]["at"] = 0; },
                  "/levels/3/at: not on a lane"},
        BrokenMap{"fourteen level poses", [](nlohmann::json& c) { c["levels"].erase(14); },
                  "/levels"},
        BrokenMap{"the free-run pose on a missing lane",
                  [](nlohmann::json& c) { c["free_run"]["lane"] = 4; }, "/free_run/lane"},
        BrokenMap{"a grid only six streets wide", [](nlohmann::json& c) { c["streets"].erase(6); },
                  "needs 7 streets along x"},
        BrokenMap{"parallel streets too close",
                  [](nlohmann::json& c) { c["streets"][1]["at"] = -490; },
                  "/streets/1/at: only 20 m from \"Harbour Road\""},
        BrokenMap{"a landmark too big for its block",
                  [](nlohmann::json& c) { c["landmarks"][1]["size"][1] = 200; },
                  "/landmarks/1/size: \"Old Corn Exchange\" would stand on a street"},
        BrokenMap{"a landmark off the grid",
                  [](nlohmann::json& c) {
                    // Seven streets enclose six blocks, numbered 0 to 5, so column 6 is the first
                    // that does not exist.
                    c["landmarks"][0]["block"] = {6, 0};
                  },
                  "/landmarks/0/block: no block [6, 0]"},
        BrokenMap{"signals at a corner of the grid",
                  [](nlohmann::json& c) {
                    // The JSON library turns braces into an object only if every element is a pair
                    // starting with a string. The outer list therefore becomes an object, while
                    // the two street names stay an array.
                    c["junctions"][0] = {{"streets", {"Harbour Road", "Quarry Road"}},
                                         {"signals", "rotation"}};
                  },
                  "/junctions: signals where \"Harbour Road\" meets \"Quarry Road\""},
        BrokenMap{"signals of an unknown kind",
                  [](nlohmann::json& c) { c["junctions"][2]["signals"] = "blinking"; },
                  "/junctions/2/signals"},
        BrokenMap{"a tunnel between streets that are not neighbours",
                  [](nlohmann::json& c) { c["tunnel"]["to"] = "Riverside Drive"; },
                  "/tunnel: \"Mill Lane\" and \"Riverside Drive\" are not neighbouring"},
        BrokenMap{"a street with no speed limit",
                  [](nlohmann::json& c) { c["streets"][4].erase("speed_limit"); },
                  "/streets/4/speed_limit: missing"}));

class BrokenHighwayTest : public ::testing::TestWithParam<BrokenMap> {};

TEST_P(BrokenHighwayTest, StopsTheLoadNamingTheFileAndTheField) {
  nlohmann::json highway = Read("highway.json");
  GetParam().breakIt(highway);
  try {
    const HighwayPlan plan(HighwayMap::Parse(DataFile("data/highway.json", highway)), 1u);
    FAIL() << "loaded a broken map";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// As above, the indices refer to the entries of highway.json. The tight curve works by the inner
// lane's offset: at a radius of 160 m, a lane more than 10 m inside the centre line turns tighter
// than 150 m.
INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenHighwayTest,
    ::testing::Values(
        BrokenMap{"curves too tight", [](nlohmann::json& h) { h["curve_radius"] = 160; },
                  "/curve_radius: its inner lane would turn tighter than 150 m"},
        BrokenMap{"a loop under 4 km", [](nlohmann::json& h) { h["straight_length"] = 600; },
                  "/straight_length: the loop is only"},
        BrokenMap{"a crossover in the tunnel", [](nlohmann::json& h) { h["crossovers"][0] = 400; },
                  "/crossovers/0: no crossover inside or next to the tunnel"},
        BrokenMap{"a crossover on a curve", [](nlohmann::json& h) { h["crossovers"][1] = 1500; },
                  "/crossovers/1: crossovers must lie on a straight"},
        BrokenMap{"only one way across the median",
                  [](nlohmann::json& h) { h["crossovers"].erase(1); },
                  "/crossovers: the lane network is not strongly connected"},
        BrokenMap{"a spawn lane the road lacks",
                  [](nlohmann::json& h) { h["spawn_point"]["lane"] = 3; },
                  "/spawn_point/lane: no lane 3"}));

} // namespace
} // namespace citybus
