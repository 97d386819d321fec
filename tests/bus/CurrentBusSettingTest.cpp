/*
 * Checks how saved upgrade levels change a bus's stored record, and how bus data is read or
 * refused. The first half loads a small scene through the engine, with three identical records in
 * CurrentBusSetting, writes levels to an in-memory preference store and then calls
 * GetCurrentSetting, which applies them during the call. The result is written into the stored
 * record, so levels have to be saved before the call. The second half needs no engine: it hands
 * data to BusCatalogue and compares the text of the DataError that comes back.
 */
#include "bus/CurrentBusSetting.h"

#include "bus/BusCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/prefs/PreferenceStore.h"

#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Round numbers make the worth of one level easy to read: speed level 2 turns 20 into 30, so a
// level is 5 km/h, and torque level 3 turns 400 into 490, so a level is 30.
Buses Sample() {
  Buses bus;
  bus.DefaultBrakeForce = 1000;
  for (int speed : {0, 20, 40, 60, 200}) {
    bus.Gears.push_back(Gears{0, speed, 400});
  }
  bus.TurnForce = 2.0f;
  bus.BackToNormalTurnForce = 3.0f;
  bus.UpgradedMaxSpeed = 99; // whatever the scene stored is replaced
  return bus;
}

// prefs is declared before engine and so is destroyed after it, which keeps the raw pointer in
// Services() valid for the engine's whole life. setting points at a component of the scene and
// stays null until the scene callback has run.
class CurrentBusSettingTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Scenes().Register(2, "Driving", [this](Scene& scene) {
      setting = &scene.CreateObject("Settings").AddComponent<CurrentBusSetting>();
      // Three records give index 1 a neighbour on both sides, and make 0 and 2 the ends that an
      // outside index is clamped to.
      setting->Buses = {Sample(), Sample(), Sample()};
    });
    engine.Scenes().LoadScene(2);
    engine.RunFrame(0.02);
  }
  std::vector<int> Speeds(const Buses& bus) {
    std::vector<int> speeds;
    for (const Gears& g : bus.Gears) {
      speeds.push_back(g.speed);
    }
    return speeds;
  }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Engine engine;
  CurrentBusSetting* setting = nullptr;
};

TEST_F(CurrentBusSettingTest, UpgradeLevelsRaiseTheRecordInPlace) {
  struct Case {
    int speed, torque, brake, handling;
    std::vector<int> gearSpeeds;
    int gearTorque, brakeForce, upgradedMaxSpeed;
    float turnBonus;
  };
  // The first row is the baseline without upgrades. The second mixes four different levels, so a
  // level read from the wrong key would show. The others push a single level to 5 and expect the
  // remaining values to stay put.
  const Case cases[] = {
      {0, 0, 0, 0, {0, 20, 40, 60, 200}, 400, 1000, 0, 0.0f},
      {2, 3, 1, 5, {0, 30, 50, 70, 210}, 490, 1100, 10, 4.0f},
      {5, 0, 0, 0, {0, 45, 65, 85, 225}, 400, 1000, 25, 0.0f},
      {0, 5, 0, 0, {0, 20, 40, 60, 200}, 550, 1000, 0, 0.0f},
      {0, 0, 5, 0, {0, 20, 40, 60, 200}, 400, 1500, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "S" << c.speed << " T" << c.torque << " B" << c.brake << " H" << c.handling);
    // The previous row left its raised numbers in this same record, so it is replaced before the
    // next levels are applied.
    setting->Buses[1] = Sample();
    prefs->SetInt("Speed1", c.speed);
    prefs->SetInt("TorqueLevel1", c.torque);
    prefs->SetInt("Brake1", c.brake);
    prefs->SetInt("Handling1", c.handling);
    Buses& record = setting->GetCurrentSetting(1);
    EXPECT_EQ(&record, &setting->Buses[1]) << "the stored record itself is upgraded";
    EXPECT_EQ(Speeds(record), c.gearSpeeds);
    // Torque rises in every gear, gear 0 included, while the speed list above keeps gear 0 at 0
    // because the bus must have a gear to stand in.
    for (const Gears& gear : record.Gears) {
      EXPECT_EQ(gear.gearTorque, c.gearTorque);
    }
    EXPECT_EQ(record.DefaultBrakeForce, c.brakeForce);
    // This value is assigned, not added to: the sample's 99 gives way to 5 times the speed level,
    // so 10 at level 2 and 0 at level 0.
    EXPECT_EQ(record.UpgradedMaxSpeed, c.upgradedMaxSpeed);
    EXPECT_FLOAT_EQ(record.TurnForce, 2.0f + c.turnBonus);
    EXPECT_FLOAT_EQ(record.BackToNormalTurnForce, 3.0f + c.turnBonus);
  }
}

// The number at the end of a key picks the bus. Levels are saved for buses 0 and 2 only, so bus 1
// must come back with its sample values.
TEST_F(CurrentBusSettingTest, OneBusesLevelsLeaveTheOthersAlone) {
  prefs->SetInt("Speed0", 5);
  prefs->SetInt("TorqueLevel2", 5);
  EXPECT_EQ(Speeds(setting->GetCurrentSetting(1)), (std::vector<int>{0, 20, 40, 60, 200}));
  EXPECT_EQ(setting->Buses[1].Gears[0].gearTorque, 400);
  EXPECT_EQ(setting->Buses[0].Gears[1].speed, 20) << "bus 0 was not asked for";
}

TEST_F(CurrentBusSettingTest, AnIndexOutsideTheTableIsClampedNotACrash) {
  prefs->SetInt("Brake2", 1);
  EXPECT_EQ(&setting->GetCurrentSetting(7), &setting->Buses[2]);
  // Exactly one call has reached bus 2 at this point, so its brake force is 1000 plus 100 for
  // level 1.
  EXPECT_EQ(setting->Buses[2].DefaultBrakeForce, 1100) << "the clamped bus's own levels apply";
  EXPECT_EQ(&setting->GetCurrentSetting(-1), &setting->Buses[0]);
}

TEST_F(CurrentBusSettingTest, SavedLevelsPastEitherEndOfIntAreHeldToZeroToFive) {
  // Multiplying such a level by 30 would overflow int, so the expected numbers can only come out
  // if the level is limited before it is used in the arithmetic.
  prefs->SetInt("TorqueLevel1", INT_MAX);
  prefs->SetInt("Speed1", INT_MAX);
  prefs->SetInt("Brake1", INT_MIN);
  prefs->SetInt("Handling1", INT_MIN);
  const Buses& record = setting->GetCurrentSetting(1);
  EXPECT_EQ(record.Gears[0].gearTorque, 400 + 150) << "torque as at level 5";
  EXPECT_THAT(Speeds(record), ElementsAre(0, 45, 65, 85, 225)) << "speed as at level 5";
  EXPECT_EQ(record.UpgradedMaxSpeed, 25);
  EXPECT_EQ(record.DefaultBrakeForce, 1000) << "brake as at level 0";
  EXPECT_FLOAT_EQ(record.TurnForce, 2.0f) << "handling as at level 0";
}

// A frame runs after LoadScene before the pointer is checked, the same order as in SetUp.
TEST_F(CurrentBusSettingTest, InstanceIsPublishedAndClearedWithTheScene) {
  EXPECT_EQ(CurrentBusSetting::Instance, setting);
  engine.Scenes().Register(1, "Other", [](Scene&) {});
  engine.Scenes().LoadScene(1);
  engine.RunFrame(0.02);
  EXPECT_EQ(CurrentBusSetting::Instance, nullptr);
}

TEST(BusCatalogueTest, TheShippedBusesLoadAndMeetTheGearRules) {
  const BusCatalogue catalogue =
      BusCatalogue::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  ASSERT_GE(catalogue.Count(), 4u);
  for (std::size_t i = 0; i < catalogue.Count(); ++i) {
    const Buses& bus = catalogue.Records()[i];
    // Records and Models are parallel lists: the same index means the same bus, which lets the
    // last gear be held against that bus's MaxSpeed.
    const BusModel& model = catalogue.Models()[i];
    EXPECT_EQ(bus.Gears.front().speed, 0);
    for (std::size_t g = 1; g < bus.Gears.size(); ++g) {
      EXPECT_GT(bus.Gears[g].speed, bus.Gears[g - 1].speed);
    }
    EXPECT_GT(bus.Gears.back().speed, model.MaxSpeed);
  }
}

TEST(BusCatalogueTest, BrokenTablesAreRefusedNamingTheField) {
  // Everything but the gear list is valid here, so a refusal can only come from the gears passed
  // in.
  const auto bus = [](nlohmann::json gears) {
    nlohmann::json file = nlohmann::json::parse(R"({"buses": [{
      "name": "Test", "BusNo": 0, "MaxSpeed": 70, "MaxSteerAngle": 35, "MotorForce": 2500,
      "TurnForce": 2.5, "BackToNormalTurnForce": 3, "Drag": 0.5, "DefaultBrakeForce": 9000,
      "body": {"mass": 11000, "size": [2.5, 3, 12], "centreOfMass": [0, 1, 0], "colour": [1, 1, 0]},
      "wheels": {"radius": 0.5, "frontAxle": 3.9, "rearAxle": -2.9, "track": 2, "suspensionDistance": 0.3,
                 "spring": 350000, "damper": 30000, "mass": 120}}]})");
    file["buses"][0]["Gears"] = gears;
    return DataFile("data/buses.json", file);
  };
  const auto gear = [](int speed) {
    return nlohmann::json{{"gearNo", 1}, {"speed", speed}, {"gearTorque", 100}};
  };
  // Proves that the surrounding record is accepted, without which the refusals below would say
  // nothing about gears.
  EXPECT_NO_THROW(BusCatalogue::FromData(bus({gear(0), gear(20), gear(200)})));
  // The rules are strict, so equal values fail: the second 30 is reported at index 2, and a last
  // gear of 70 does not lie above the MaxSpeed of 70. json::array matters for the single gear,
  // since plain braces round one json value may be taken as a copy of it instead of a list.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {nlohmann::json::array({gear(5), gear(20), gear(200)}),
       "data/buses.json: /buses/0/Gears/0/speed: gear 0 must engage at 0 km/h"},
      {nlohmann::json::array({gear(0), gear(30), gear(30), gear(200)}),
       "data/buses.json: /buses/0/Gears/2/speed: gear speeds must rise strictly"},
      {nlohmann::json::array({gear(0), gear(20), gear(70)}),
       "data/buses.json: /buses/0/Gears/2/speed: the last gear must lie above MaxSpeed"},
      {nlohmann::json::array({gear(0)}), "data/buses.json: /buses/0/Gears: expected a list"},
      {nlohmann::json::array(
           {gear(0), nlohmann::json{{"gearNo", 2}, {"speed", "fast"}}, gear(200)}),
       "data/buses.json: /buses/0/Gears/1/speed: expected a whole number"},
  };
  for (const auto& [gears, message] : cases) {
    try {
      BusCatalogue::FromData(bus(gears));
      ADD_FAILURE() << "accepted " << gears.dump();
    } catch (const DataError& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

TEST(BusCatalogueTest, PhysicalValuesOutsideSaneRangesAreRefusedNamingTheField) {
  const nlohmann::json good = nlohmann::json::parse(R"({"buses": [{
      "name": "Test", "BusNo": 0, "MaxSpeed": 70, "MaxSteerAngle": 35, "MotorForce": 2500,
      "TurnForce": 2.5, "BackToNormalTurnForce": 3, "Drag": 0.5, "DefaultBrakeForce": 9000,
      "Gears": [{"gearNo": 1, "speed": 0, "gearTorque": 5000},
                {"gearNo": 2, "speed": 200, "gearTorque": 0}],
      "body": {"mass": 11000, "size": [2.5, 3, 12], "centreOfMass": [0, 1, 0], "colour": [1, 1, 0]},
      "wheels": {"radius": 0.5, "frontAxle": 3.9, "rearAxle": -2.9, "track": 2,
                 "suspensionDistance": 0.3, "spring": 350000, "damper": 30000, "mass": 120}}]})");
  EXPECT_NO_THROW(BusCatalogue::FromData(DataFile("data/buses.json", good)));
  using Json = nlohmann::json;
  // Several values test that the range is checked before any narrowing. 4294967296 is 2 to the
  // power 32 and would become 0 in 32 bits, an allowed torque, and 1e300 does not fit in a float.
  // MotorForce 0 tests a lower bound that is itself excluded.
  const struct {
    const char* pointer;
    Json value;
    const char* message;
  } cases[] = {
      {"/buses/0/body/mass", Json(18446744073709551615u), "expected a number from 500 to 40000"},
      {"/buses/0/body/mass", Json(1.8446744073709552e19), "expected a number from 500 to 40000"},
      {"/buses/0/body/mass", Json(1.0), "expected a number from 500 to 40000"},
      {"/buses/0/Gears/0/gearTorque", Json(4294967296LL),
       "expected a whole number from 0 to 100000"},
      {"/buses/0/Gears/0/gearTorque", Json(2147483647), "expected a whole number from 0 to 100000"},
      {"/buses/0/DefaultBrakeForce", Json(-1), "expected a whole number from 0 to 1000000"},
      {"/buses/0/MaxSpeed", Json(2147483647), "expected a whole number from 1 to 974"},
      {"/buses/0/body/size/2", Json(1e30), "expected a number from 0 to 30"},
      {"/buses/0/wheels/radius", Json(1e30), "expected a number above 0 and at most 3"},
      {"/buses/0/wheels/rearAxle", Json(-1e30), "expected a number from -30 to 30"},
      {"/buses/0/wheels/spring", Json(1e300), "expected a number above 0 and at most 100000000"},
      {"/buses/0/MotorForce", Json(0), "expected a number above 0 and at most 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    // Each case changes a fresh copy, so just one field is wrong at a time.
    nlohmann::json file = good;
    file[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      BusCatalogue::FromData(DataFile("data/buses.json", file));
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      // The pointer that placed the bad value must also appear in the message, and the whole text
      // has to match, not just a part of it.
      EXPECT_EQ(std::string(e.what()),
                std::string("data/buses.json: ") + c.pointer + ": " + c.message);
    }
  }
}

} // namespace
} // namespace citybus
