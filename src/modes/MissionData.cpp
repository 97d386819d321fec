/*
 * Turns missions.json into checked Mission records. FromData walks the list and hands each entry
 * to ReadMission, which reads the goal and the condition, checks the goal alone and then the
 * condition against it, and takes the reward last. Field paths travel as JSON pointer strings
 * built up from the entry's index, so a failed check names the same path that was read.
 */
#include "modes/MissionData.h"

#include "platform/data/DataFile.h"

#include <cmath>
#include <string>

namespace citybus {
namespace {

using Kind = Challenge::Cmodes;

// The shown speed tops out below this, so a higher floor could never be driven above.
constexpr float kTopShownSpeed = 200.0f;
// Goals and conditions are minutes, kilometres, counts or km/h: none needs more, and every one
// must still show as a whole number on the challenge card.
constexpr double kMaxValue = 100000.0;
constexpr int kMaxReward = 1000000;

std::string KindList() {
  std::string list;
  for (Kind kind : kAllChallengeKinds) {
    list += (list.empty() ? "" : ", ") + std::string(ChallengeKindName(kind));
  }
  return list;
}

// A missing field, a value that is no string and an unknown name all end as an empty optional and
// share one error. The dereference at the end needs a value, so this relies on Fail leaving by an
// exception.
Kind ReadKind(const DataFile& file, const std::string& pointer) {
  const nlohmann::json::json_pointer where(pointer);
  const auto kind = file.Root().contains(where) && file.Root().at(where).is_string()
                        ? ChallengeKindFromName(file.Root().at(where).get<std::string>())
                        : std::nullopt;
  if (!kind) {
    file.Fail(pointer, "expected one of " + KindList());
  }
  return *kind;
}

// A float holds whole numbers exactly up to 16777216, so a whole value within kMaxValue is still
// whole after the narrowing and Whole can judge it.
float ReadValue(const DataFile& file, const std::string& pointer) {
  return static_cast<float>(file.Number(pointer, 0.0, kMaxValue));
}

bool Whole(float value) {
  return std::floor(value) == value;
}

Challenge ReadChallenge(const DataFile& file, const std::string& at) {
  Challenge challenge;
  challenge.state = ReadKind(file, at + "/state");
  challenge.Value = ReadValue(file, at + "/Value");
  return challenge;
}

// The kind decides how strict the value is: 0.5 passes as a distance but fails as minutes, and 0
// fails as either.
void CheckGoal(const DataFile& file, const std::string& at, const Challenge& goal) {
  if (goal.state == Kind::Time) {
    if (goal.Value < 1.0f || !Whole(goal.Value)) {
      file.Fail(at + "/Value", "expected a whole number of minutes ≥ 1");
    }
  } else if (goal.state == Kind::Distance) {
    if (!(goal.Value > 0.0f)) {
      file.Fail(at + "/Value", "expected a distance in km > 0");
    }
  } else {
    file.Fail(at + "/state", "the goal (entry 0) must be Time or Distance");
  }
}

void CheckCondition(const DataFile& file, const std::string& at, const Challenge& goal,
                    const Challenge& condition) {
  const bool judgedAtDistance = condition.state == Kind::Traffic_Rules ||
                                condition.state == Kind::Collision ||
                                condition.state == Kind::Overtakes;
  // With a Time goal this test is skipped, so the condition may then be of any kind.
  if (goal.state == Kind::Distance && !judgedAtDistance) {
    file.Fail(at + "/state",
              "a Distance goal is judged only against Traffic_Rules, Collision or Overtakes");
  }
  const float value = condition.Value;
  switch (condition.state) {
  case Kind::Traffic_Rules:
  case Kind::Collision:
    // The count must stay below the value, so below 1 the mission could never pass.
    if (value < 1.0f || !Whole(value)) {
      file.Fail(at + "/Value", "expected a whole count ≥ 1");
    }
    break;
  // Only wholeness is tested here; the lower bound of 0 is the one ReadValue asks for.
  case Kind::Overtakes:
    if (!Whole(value)) {
      file.Fail(at + "/Value", "expected a whole count ≥ 0");
    }
    break;
  case Kind::Speed_Limited:
    if (value >= kTopShownSpeed) {
      file.Fail(at + "/Value", "expected a speed in km/h below 200");
    }
    break;
  default:
    break;
  }
}

Mission ReadMission(const DataFile& file, const std::string& at) {
  if (!file.Root().at(nlohmann::json::json_pointer(at)).is_object()) {
    file.Fail(at, "expected a mission (Challenges and Reward)");
  }
  const nlohmann::json::json_pointer list(at + "/Challenges");
  // The order matters: at() needs a path that exists, and the size means a challenge count only
  // for an array. Past this point entries 0 and 1 can be indexed freely.
  if (!file.Root().contains(list) || !file.Root().at(list).is_array() ||
      file.Root().at(list).size() != 2) {
    file.Fail(at + "/Challenges", "expected a list of exactly 2 challenges: the goal, then the "
                                  "condition");
  }
  Mission mission;
  for (int i = 0; i < 2; ++i) {
    mission.Challenges.push_back(ReadChallenge(file, at + "/Challenges/" + std::to_string(i)));
  }
  CheckGoal(file, at + "/Challenges/0", mission.Challenges[0]);
  CheckCondition(file, at + "/Challenges/1", mission.Challenges[0], mission.Challenges[1]);
  mission.Reward = file.WholeNumber(at + "/Reward", 0, kMaxReward);
  return mission;
}

} // namespace

MissionData MissionData::Load(const std::filesystem::path& contentDir) {
  return FromData(DataFile::Load(contentDir, "missions.json"));
}

MissionData MissionData::FromData(const DataFile& file) {
  const nlohmann::json::json_pointer list("/missions");
  if (!file.Root().contains(list) || !file.Root().at(list).is_array() ||
      file.Root().at(list).empty()) {
    file.Fail("/missions", "expected a list of at least one mission (challenge 1 first)");
  }
  MissionData data;
  // The index is zero-based in the pointer: the fifth mission is read from "/missions/4".
  for (std::size_t i = 0; i < file.Root().at(list).size(); ++i) {
    data.missions_.push_back(ReadMission(file, "/missions/" + std::to_string(i)));
  }
  return data;
}

} // namespace citybus
