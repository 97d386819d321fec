/*
 * Checks the level table on two sides: the shipped file against the real city, and small built
 * files against the reader's rules. The city is planned once for the suite, and its count of
 * waiting spots per station is handed to the loader, which uses it to reject unknown stations and
 * too many passengers. The shipped levels are then measured as routes through that city to see
 * that their time limits can be met. The broken files differ from a good one in a single row or
 * field, so the error must point to exactly that place.
 */
#include "modes/LevelTable.h"

#include "modes/LevelRoute.h"
#include "platform/data/DataFile.h"
#include "world/CityMap.h"
#include "world/CityPlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace citybus {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kContent = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// The city's stations and spots, as the drive checks the table against them.
class CityTable : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Built once for the suite and shared by its tests, which only read it.
    city = std::make_unique<CityPlan>(CityMap::Load(kContent), 1u);
    for (const StationPlan& station : city->Stations()) {
      // The number of waiting spots is the most passengers a level may pick up at that station.
      spots[station.id] = static_cast<int>(station.spots.size());
    }
  }
  static void TearDownTestSuite() { city.reset(); }
  static inline std::unique_ptr<CityPlan> city;
  static inline LevelTable::StationSpots spots;
};

TEST_F(CityTable, ShippedLevelsGrowFromNearStopsToLongRoutesWithFuelStops) {
  const LevelTable table = LevelTable::Load(kContent, &spots);
  ASSERT_EQ(table.Rows().size(), 15u);
  // The three rewards must fall strictly from perfect to average, and even the lowest must pay
  // something.
  EXPECT_GT(table.Parking().PerfectParkingReward, table.Parking().GoodParkingReward);
  EXPECT_GT(table.Parking().GoodParkingReward, table.Parking().AverageParkingReward);
  EXPECT_GT(table.Parking().AverageParkingReward, 0);
  int fuelLevels = 0;
  for (std::size_t i = 0; i < table.Rows().size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    const auto& stops = table.Rows()[i].busStops;
    int onBoard = 0;
    bool fuel = false;
    for (const LevelStop& stop : stops) {
      // Running balance of passengers. Only its end value is checked here; that nobody leaves
      // before boarding is the reader's own check on loading.
      onBoard += stop.ToPick - stop.ToDrop;
      fuel = fuel || stop.isFuelStop;
    }
    // Everyone who boards gets off by the end of the route.
    EXPECT_EQ(onBoard, 0);
    // Counts levels with a fuel stop, not fuel stops, so two in one level still add 1.
    fuelLevels += fuel ? 1 : 0;
    if (i < 3) {
      EXPECT_LE(stops.size(), 3u);
    }
  }
  EXPECT_GE(table.Rows().back().busStops.size(), 5u);
  EXPECT_GE(fuelLevels, 3);
}

TEST_F(CityTable, EveryLevelLeavesAQuarterOfItsTimeSpareAtPar) {
  const LevelTable table = LevelTable::Load(kContent, &spots);
  const std::vector<LevelRoute> routes = LevelRoute::MeasureAll(*city, table);
  ASSERT_EQ(routes.size(), 15u);
  float longest = 0.0f;
  for (const LevelRoute& route : routes) {
    SCOPED_TRACE("entry " + std::to_string(route.entry));
    // Stops the test here, since the figures below mean little for a route that could not be
    // measured.
    ASSERT_EQ(route.problem, "");
    EXPECT_GT(route.metres, 200.0f);
    // Par is the route at 30 km/h, divided by 3.6 to get metres per second, plus 25 seconds for
    // each station. A route of 2000 m with 4 stations takes 240 + 100 = 340 seconds.
    EXPECT_NEAR(route.parSeconds, route.metres / (30.0f / 3.6f) + 25.0f * route.stations, 0.01f);
    // A par of 340 seconds therefore needs a level time of at least 454 whole seconds.
    EXPECT_LE(route.parSeconds, 0.75f * static_cast<float>(route.levelSeconds));
    longest = std::max(longest, route.metres);
  }
  // The later levels cross the city.
  EXPECT_GT(longest, 2000.0f);
}

TEST_F(CityTable, TheFuelStationsStopIsACityStationWithAPump) {
  // The forecourt lies on Harbour Road's north side; Linden Gardens is the bay in front of it.
  const auto found = std::find_if(city->Stations().begin(), city->Stations().end(),
                                  [](const StationPlan& s) { return s.id == "ST06"; });
  ASSERT_NE(found, city->Stations().end());
  const GroundRect pump = city->Grid().BlockRect(city->Map().fuelStation);
  // The stop must lie between the block's ends along x and within 20 of its lower z edge. The
  // ground rectangle is flat, so its y is the world's z.
  EXPECT_GT(found->stop.position.x, pump.min.x);
  EXPECT_LT(found->stop.position.x, pump.max.x);
  EXPECT_NEAR(found->stop.position.z, pump.min.y, 20.0f);
  const LevelTable table = LevelTable::Load(kContent, &spots);
  for (const Levels& row : table.Rows()) {
    for (const LevelStop& stop : row.busStops) {
      // Works both ways: a stop at ST06 must carry the fuel flag, and no other station may.
      EXPECT_EQ(stop.isFuelStop, stop.station == "ST06") << stop.station;
    }
  }
}

// Everything but the stops is valid, so a failure can only come from them.
nlohmann::json Row(nlohmann::json stops) {
  return {{"LevelTime", 300}, {"CollisionChances", 3}, {"LevelReward", 20}, {"busStops", stops}};
}

// Puts the row under test at index 3 among good rows, which is why the expected errors start with
// /levels/3. The full number of rows is written so that the row count itself is not what gets
// rejected.
nlohmann::json File(nlohmann::json row) {
  nlohmann::json file = {{"PerfectParkingReward", 50},
                         {"GoodParkingReward", 30},
                         {"AverageParkingReward", 15},
                         {"levels", nlohmann::json::array()}};
  for (int i = 0; i < LevelTable::kRows; ++i) {
    file["levels"].push_back(
        i == 3 ? row : Row({{{"station", "A"}, {"ToPick", 2}}, {{"station", "B"}, {"ToDrop", 2}}}));
  }
  return file;
}

TEST(LevelTableTest, BrokenFilesNameTheFieldAndWhatIsWrong) {
  // C has just 2 spots so that a pick of 3 exceeds them; the others have room for 10. Z is left
  // out on purpose to be unknown.
  const LevelTable::StationSpots spots{{"A", 10}, {"B", 10}, {"C", 2}, {"F", 10}};
  auto stop = [](const char* station, int pick, int drop) {
    return nlohmann::json{{"station", station}, {"ToPick", pick}, {"ToDrop", drop}};
  };
  // Each case breaks one rule and keeps the others. For the walkers, 10 + 10 + 10 + 1 makes 31
  // picked in total, though never more than 10 are aboard and C's single pick fits its 2 spots.
  const struct {
    const char* what;
    nlohmann::json file;
    std::string error;
  } cases[] = {
      {"no stations", File(Row(nlohmann::json::array())),
       "/levels/3/busStops: expected a list of at least one station"},
      {"unknown id", File(Row({stop("A", 1, 0), stop("Z", 0, 1)})),
       "/levels/3/busStops/1/station: no station \"Z\" in the city"},
      {"twice", File(Row({stop("A", 1, 0), stop("A", 0, 1)})),
       "/levels/3/busStops/1/station: station \"A\" is called at twice"},
      {"negative pick", File(Row({stop("A", -1, 0)})),
       "/levels/3/busStops/0/ToPick: expected a whole number"},
      {"fewer spots", File(Row({stop("C", 3, 0), stop("A", 0, 3)})),
       "/levels/3/busStops/0/ToPick: station \"C\" has only 2 waiting spots"},
      {"drop more than aboard", File(Row({stop("A", 2, 0), stop("B", 1, 3)})),
       "/levels/3/busStops/1/ToDrop: only 2 passengers are on board"},
      {"more than the walkers",
       File(Row({stop("A", 10, 0), stop("B", 10, 10), stop("F", 10, 10), stop("C", 1, 10)})),
       "/levels/3/busStops/3/ToPick: the level picks 31 passengers, more than the 30 walkers"},
      {"fuel stop picks",
       File(Row({stop("A", 1, 0),
                 {{"station", "F"}, {"ToPick", 1}, {"ToDrop", 0}, {"isFuelStop", true}}})),
       "/levels/3/busStops/1/ToPick: a fuel stop picks no one: expected 0"},
      {"fuel flag not a flag",
       File(Row({{{"station", "F"}, {"ToPick", 0}, {"ToDrop", 0}, {"isFuelStop", "yes"}}})),
       "/levels/3/busStops/0/isFuelStop: expected true or false"},
      {"no parking reward",
       [&] {
         nlohmann::json f = File(Row({stop("A", 1, 0), stop("B", 0, 1)}));
         f.erase("GoodParkingReward");
         return f;
       }(),
       "/GoodParkingReward"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      LevelTable::FromData(DataFile("data/levels.json", c.file), &spots);
      // Reached only when the broken file was read without an error.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_THAT(e.what(), HasSubstr("data/levels.json: " + c.error));
    }
  }
}

TEST(LevelTableTest, BoardingHereDoesNotCountAsOnBoardForThoseLeavingHere) {
  // Three picked at the second stop cannot be the three who leave there.
  const nlohmann::json file = File(
      Row({{{"station", "A"}, {"ToPick", 1}}, {{"station", "B"}, {"ToPick", 3}, {"ToDrop", 3}}}));
  // No station spots are passed here; the passenger count is checked without them. Only 1 is
  // aboard on arrival at B, so 3 cannot leave.
  EXPECT_THROW(LevelTable::FromData(DataFile("data/levels.json", file)), DataError);
  // Three board at A, leave at B as three others board, and those leave at C. Fields left out
  // count as 0.
  const nlohmann::json fits = File(Row({{{"station", "A"}, {"ToPick", 3}},
                                        {{"station", "B"}, {"ToPick", 3}, {"ToDrop", 3}},
                                        {{"station", "C"}, {"ToDrop", 3}}}));
  const LevelTable table = LevelTable::FromData(DataFile("data/levels.json", fits));
  EXPECT_EQ(table.Rows()[3].busStops[1].ToPick, 3);
  EXPECT_FALSE(table.Rows()[3].busStops[1].isFuelStop);
}

} // namespace
} // namespace citybus
