/*
 * Checks how challenge missions are read, described and given their weather. Each mission holds a
 * goal first and a condition second, and the tests rely on that order throughout. Reading tests
 * start from a small good file, change one thing in it and pass the JSON straight to the reader,
 * while the load tests go through a real folder. The description tests build missions directly,
 * past the reader's checks, so they also cover pairs that a file may not contain.
 */
#include "modes/MissionData.h"

#include "platform/data/DataFile.h"
#include "support/ProgramRun.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace citybus {
namespace {

using Kind = Challenge::Cmodes;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::filesystem::path kContent = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Two good missions: a timed one and a distance one.
nlohmann::json GoodFile() {
  // Starting point for the edits below. The first mission has a Time goal, which takes any
  // condition; the second has a Distance goal, which the reader accepts only with some of them.
  // Which mission an edit touches therefore matters.
  return nlohmann::json::parse(R"({"missions": [
    {"Challenges": [{"state": "Time", "Value": 2}, {"state": "Speed_Limited", "Value": 60}],
     "Reward": 1500},
    {"Challenges": [{"state": "Distance", "Value": 2.5}, {"state": "Overtakes", "Value": 4}],
     "Reward": 3000}]})");
}

MissionData Read(const nlohmann::json& root) {
  // The name given here is only the label that opens every error message; nothing is read from
  // disk.
  return MissionData::FromData(DataFile("data/missions.json", root));
}

TEST(MissionDataTest, ShippedMissionsArePlayableAndGrowInReward) {
  const MissionData data = MissionData::Load(kContent);
  const std::vector<Mission>& missions = data.Missions();
  ASSERT_GE(missions.size(), 9u);
  std::set<Kind> goals;
  std::set<Kind> conditions;
  std::set<std::string> descriptions;
  for (std::size_t i = 0; i < missions.size(); ++i) {
    SCOPED_TRACE("challenge " + std::to_string(i + 1));
    const Mission& mission = missions[i];
    // Stops the test before the two entries are indexed below.
    ASSERT_EQ(mission.Challenges.size(), 2u);
    goals.insert(mission.Challenges[0].state);
    conditions.insert(mission.Challenges[1].state);
    descriptions.insert(DescribeMission(mission));
    // Rewards must rise strictly from each challenge to the next, so equal neighbours fail too.
    // The first has none before it and is checked against a minimum after the loop.
    if (i > 0) {
      EXPECT_GT(mission.Reward, missions[i - 1].Reward);
    }
  }
  EXPECT_GE(missions.front().Reward, 1000);
  // An exact match: both goals must occur among the shipped missions, and no other kind may stand
  // as a goal.
  EXPECT_EQ(goals, (std::set<Kind>{Kind::Time, Kind::Distance}));
  // Every condition the judge knows is asked for somewhere.
  for (Kind kind : {Kind::Collision, Kind::Overtakes, Kind::Speed_Limited, Kind::Traffic_Rules}) {
    EXPECT_TRUE(conditions.contains(kind)) << ChallengeKindName(kind);
  }
  // The set drops repeated texts, so it is smaller than the list as soon as two missions are
  // described alike.
  EXPECT_EQ(descriptions.size(), missions.size()) << "two challenges read the same";
}

TEST(MissionDataTest, ReadsKindsValuesAndRewards) {
  const MissionData data = Read(GoodFile());
  ASSERT_EQ(data.Missions().size(), 2u);
  const Mission& timed = data.Missions()[0];
  EXPECT_EQ(timed.Challenges[0].state, Kind::Time);
  EXPECT_FLOAT_EQ(timed.Challenges[0].Value, 2.0f);
  EXPECT_EQ(timed.Challenges[1].state, Kind::Speed_Limited);
  EXPECT_FLOAT_EQ(timed.Challenges[1].Value, 60.0f);
  EXPECT_EQ(timed.Reward, 1500);
  const Mission& distance = data.Missions()[1];
  EXPECT_EQ(distance.Challenges[0].state, Kind::Distance);
  EXPECT_FLOAT_EQ(distance.Challenges[0].Value, 2.5f);
  EXPECT_EQ(distance.Challenges[1].state, Kind::Overtakes);
  // The names are spelled out here rather than taken from ChallengeKindName, so a changed spelling
  // in the file format is noticed.
  EXPECT_EQ(distance.Reward, 3000);

  // Each kind's name reads back as that kind, with the number the judge compares against.
  const std::pair<const char*, Kind> names[] = {{"Time", Kind::Time},
                                                {"Traffic_Rules", Kind::Traffic_Rules},
                                                {"Collision", Kind::Collision},
                                                {"Distance", Kind::Distance},
                                                {"Speed_Limited", Kind::Speed_Limited},
                                                {"Overtakes", Kind::Overtakes},
                                                {"JustTime", Kind::JustTime}};
  for (const auto& [name, kind] : names) {
    nlohmann::json root = GoodFile();
    // Set on the timed mission because a Distance goal would refuse Speed_Limited and JustTime.
    // The value 3 suits every kind: it is a whole count of at least 1 and a speed below 200.
    root["missions"][0]["Challenges"][1] = {{"state", name}, {"Value", 3}};
    // Copied by value, since the data read here is a temporary that is gone after this statement.
    const Challenge read = Read(root).Missions()[0].Challenges[1];
    EXPECT_EQ(read.state, kind) << name;
    EXPECT_EQ(static_cast<int>(read.state), static_cast<int>(kind)) << name;
    EXPECT_FLOAT_EQ(read.Value, 3.0f) << name;
  }
}

TEST(MissionDataTest, BrokenFilesNameTheField) {
  using Edit = std::function<void(nlohmann::json&)>;
  // The return type is written out because a lambda would otherwise return a copy, and the edits
  // would leave the file unchanged. It points at the Distance mission's condition.
  const auto condition = [](nlohmann::json& root) -> nlohmann::json& {
    return root["missions"][1]["Challenges"][1];
  };
  // Edits work on the parsed tree and not on text, which allows values that JSON text cannot hold,
  // such as infinity. Each expected message begins with the file and the path of the field and may
  // stop before the end of the sentence, so the rest of the wording is free to change.
  const struct {
    const char* what;
    Edit edit;
    const char* message;
  } cases[] = {
      {"an unknown kind", [&](auto& r) { condition(r)["state"] = "Crashes"; },
       "data/missions.json: /missions/1/Challenges/1/state: expected one of Time, "},
      {"a kind given as its number", [&](auto& r) { condition(r)["state"] = 2; },
       "data/missions.json: /missions/1/Challenges/1/state: expected one of"},
      {"one challenge only", [](auto& r) { r["missions"][1]["Challenges"].erase(1); },
       "data/missions.json: /missions/1/Challenges: expected a list of exactly 2"},
      {"three challenges",
       [](auto& r) { r["missions"][0]["Challenges"].push_back(r["missions"][0]["Challenges"][1]); },
       "data/missions.json: /missions/0/Challenges: expected a list of exactly 2"},
      {"no challenges at all", [](auto& r) { r["missions"][0].erase("Challenges"); },
       "data/missions.json: /missions/0/Challenges: expected a list of exactly 2"},
      {"a distance judged on speed",
       [&](auto& r) {
         // A speed of 50 is valid in itself, so only its pairing with the Distance goal can be
         // refused.
         condition(r) = {{"state", "Speed_Limited"}, {"Value", 50}};
       },
       "data/missions.json: /missions/1/Challenges/1/state: a Distance goal is judged only"},
      {"a distance judged on nothing",
       [&](auto& r) {
         // JustTime adds no condition, and a Distance goal needs one that is really judged.
         condition(r) = {{"state", "JustTime"}, {"Value", 0}};
       },
       "data/missions.json: /missions/1/Challenges/1/state: a Distance goal is judged only"},
      {"a goal that is a condition",
       [](auto& r) { r["missions"][0]["Challenges"][0]["state"] = "Collision"; },
       "data/missions.json: /missions/0/Challenges/0/state: the goal (entry 0) must be Time or"},
      {"a negative reward", [](auto& r) { r["missions"][1]["Reward"] = -5; },
       "data/missions.json: /missions/1/Reward: expected a whole number from 0 to 1000000"},
      {"a reward in part coins", [](auto& r) { r["missions"][1]["Reward"] = 12.5; },
       "data/missions.json: /missions/1/Reward: expected a whole number from 0 to 1000000"},
      {"a reward past any balance", [](auto& r) { r["missions"][1]["Reward"] = 4000000000u; },
       "data/missions.json: /missions/1/Reward: expected a whole number from 0 to 1000000"},
      {"a reward of 2^64", [](auto& r) { r["missions"][1]["Reward"] = 18446744073709551615u; },
       "data/missions.json: /missions/1/Reward: expected a whole number from 0 to 1000000"},
      {"a time no card can show",
       [](auto& r) { r["missions"][0]["Challenges"][0]["Value"] = 1e30; },
       "data/missions.json: /missions/0/Challenges/0/Value: expected a number from 0 to 100000"},
      {"no reward", [](auto& r) { r["missions"][0].erase("Reward"); },
       "data/missions.json: /missions/0/Reward: missing"},
      {"a time of 0", [](auto& r) { r["missions"][0]["Challenges"][0]["Value"] = 0; },
       "data/missions.json: /missions/0/Challenges/0/Value: expected a whole number of minutes"},
      {"a time in part minutes", [](auto& r) { r["missions"][0]["Challenges"][0]["Value"] = 2.5; },
       "data/missions.json: /missions/0/Challenges/0/Value: expected a whole number of minutes"},
      {"a distance of 0", [](auto& r) { r["missions"][1]["Challenges"][0]["Value"] = 0; },
       "data/missions.json: /missions/1/Challenges/0/Value: expected a distance in km > 0"},
      {"a missing value", [&](auto& r) { condition(r).erase("Value"); },
       "data/missions.json: /missions/1/Challenges/1/Value: missing"},
      {"a value that is not a number", [&](auto& r) { condition(r)["Value"] = "four"; },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a number"},
      {"a negative value", [&](auto& r) { condition(r)["Value"] = -1; },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a number from 0 to 100000"},
      {"a value that is not finite",
       [&](auto& r) { condition(r)["Value"] = std::numeric_limits<double>::infinity(); },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a number from 0 to 100000"},
      {"no collision allowed",
       [&](auto& r) {
         // Collisions must stay below the value, so 1 already means none allowed and 0 could never
         // be met.
         condition(r) = {{"state", "Collision"}, {"Value", 0}};
       },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a whole count ≥ 1"},
      {"no rule break allowed",
       [&](auto& r) {
         // The same limit as for collisions; 0.5 is neither whole nor at least 1. Overtakes
         // differ: more than the value are needed, so 0 is allowed there.
         condition(r) = {{"state", "Traffic_Rules"}, {"Value", 0.5}};
       },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a whole count ≥ 1"},
      {"part overtakes", [&](auto& r) { condition(r)["Value"] = 2.5; },
       "data/missions.json: /missions/1/Challenges/1/Value: expected a whole count ≥ 0"},
      {"a speed no bus shows", [](auto& r) { r["missions"][0]["Challenges"][1]["Value"] = 200; },
       "data/missions.json: /missions/0/Challenges/1/Value: expected a speed in km/h below 200"},
      {"a mission that is not an object", [](auto& r) { r["missions"][1] = 7; },
       "data/missions.json: /missions/1: expected a mission"},
      {"an empty list", [](auto& r) { r["missions"] = nlohmann::json::array(); },
       "data/missions.json: /missions: expected a list of at least one mission"},
      {"no list",
       [](auto& r) {
         // Moves the list under another key. The new object is built in full, with a copy of the
         // list, before it replaces the old root.
         r = {{"challenges", r["missions"]}};
       },
       "data/missions.json: /missions: expected a list of at least one mission"},
  };
  for (const auto& c : cases) {
    // A fresh file for each case, so no edit carries over into the next.
    nlohmann::json root = GoodFile();
    c.edit(root);
    try {
      Read(root);
      // The edited file is printed as well, to show what the reader let through.
      ADD_FAILURE() << c.what << " was accepted: " << root.dump();
    } catch (const DataError& e) {
      // Matching from the start also proves that the right field is named, not merely that
      // something failed. An exception of another type is not caught here and fails the test.
      EXPECT_THAT(e.what(), StartsWith(c.message)) << c.what;
    }
  }
}

TEST(MissionDataTest, LoadReadsMissionsJsonOfTheContentFolder) {
  testing::TempDir dir;
  // The folder is still empty. The message names data/missions.json even though the folder is a
  // temporary one, so the label does not depend on where the content lies.
  EXPECT_THAT(
      [&] { MissionData::Load(dir.Path()); },
      ::testing::ThrowsMessage<DataError>(StartsWith("data/missions.json: cannot be read")));
  // Valid JSON with one challenge instead of two, which shows that loading from a folder applies
  // the same rules as the tests above.
  testing::WriteFile(dir.Path() / "missions.json", R"({"missions": [{"Challenges": [)"
                                                   R"({"state": "Time", "Value": 1}]}]})");
  EXPECT_THAT([&] { MissionData::Load(dir.Path()); },
              ::testing::ThrowsMessage<DataError>(HasSubstr("/missions/0/Challenges:")));
  // Replaces the broken file in the same folder, and the next load reads it anew.
  testing::WriteFile(dir.Path() / "missions.json", GoodFile().dump());
  EXPECT_EQ(MissionData::Load(dir.Path()).Missions().size(), 2u);
}

Mission Make(Kind goal, float goalValue, Kind condition, float conditionValue) {
  // The reward of 100 is a filler; descriptions do not mention it.
  return Mission{{{goal, goalValue}, {condition, conditionValue}}, 100};
}

TEST(MissionDataTest, DescriptionsSayWhatIsJudged) {
  // The wording follows how each kind is compared. Collisions and rule breaks must stay below the
  // value, so 3 reads as fewer than 3 and 1 as none at all. Overtakes must exceed it, so 4 reads
  // as more than 4 and 0 as at least 1. Numbers keep only the decimals they need, and a count of
  // one takes the singular. A mission with a goal alone or with no challenge at all must still
  // give a text.
  const struct {
    Mission mission;
    const char* text;
  } cases[] = {
      {Make(Kind::Time, 3, Kind::JustTime, 0), "Drive 3 minutes"},
      {Make(Kind::Time, 1, Kind::JustTime, 0), "Drive 1 minute"},
      // The clock counts whole minutes: 2.5 is reached at 3.
      {Make(Kind::Time, 2.5f, Kind::Time, 7), "Drive 3 minutes"},
      {Make(Kind::Distance, 2.5f, Kind::Collision, 3), "Drive 2.5 km with fewer than 3 collisions"},
      {Make(Kind::Distance, 2, Kind::Collision, 1), "Drive 2 km without a collision"},
      {Make(Kind::Time, 4, Kind::Speed_Limited, 60), "Drive 4 minutes above 60 km/h"},
      {Make(Kind::Time, 4, Kind::Speed_Limited, 72.5f), "Drive 4 minutes above 72.5 km/h"},
      // At 0 the clock already stands whenever the bus does.
      {Make(Kind::Time, 2, Kind::Speed_Limited, 0), "Drive 2 minutes"},
      // The odometer does not heed the speed.
      {Make(Kind::Distance, 4, Kind::Speed_Limited, 60), "Drive 4 km"},
      {Make(Kind::Time, 5, Kind::Overtakes, 4), "Drive 5 minutes with more than 4 overtakes"},
      {Make(Kind::Time, 5, Kind::Overtakes, 0), "Drive 5 minutes with at least 1 overtake"},
      {Make(Kind::Distance, 1.25f, Kind::Overtakes, 1), "Drive 1.25 km with more than 1 overtake"},
      {Make(Kind::Time, 2, Kind::Traffic_Rules, 3),
       "Drive 2 minutes with fewer than 3 traffic-rule breaks"},
      {Make(Kind::Distance, 3, Kind::Traffic_Rules, 1),
       "Drive 3 km without breaking a traffic rule"},
      {Mission{{{Kind::Time, 6}}, 0}, "Drive 6 minutes"},
      {Mission{}, "Free drive"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeMission(c.mission), c.text);
  }
}

TEST(MissionDataTest, WeatherFollowsTheChallengeNumber) {
  // Challenge numbers start at 1 and the weather changes after every third one, up to 2. This
  // matches (number - 1) / 3 in whole numbers, capped at 2: challenge 4 gives 1, and 12 would give
  // 3 but stays at 2.
  const std::pair<int, int> cases[] = {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {12, 2}};
  for (const auto& [number, weather] : cases) {
    EXPECT_EQ(ChallengeWeather(number), weather) << "challenge " << number;
  }
}

} // namespace
} // namespace citybus
