#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citybus {

// One part of a free-mode mission: the goal (entry 0: drive Value minutes, or cover Value km
// on the odometer) or the condition judged when the goal is reached (entry 1).
struct Challenge {
  enum class Cmodes {
    Time = 0,          // goal: whole minutes on the mission clock
    Traffic_Rules = 1, // passes when traffic-rule breaks < Value
    Collision = 2,     // passes when counted collisions < Value
    Distance = 3,      // goal: km on the odometer
    Speed_Limited = 4, // the clock runs only while the shown speed is above Value
    Overtakes = 5,     // passes when overtakes > Value
    JustTime = 6,      // passes
  };
  Cmodes state = Cmodes::Time;
  float Value = 0.0f;
};

// A numbered free-mode challenge: its goal and condition, and the coins it pays.
struct Mission {
  std::vector<Challenge> Challenges;
  int Reward = 0;
};

// The weather a challenge is driven in, from its number (counted from 1): 1 to 3 by day (0),
// 4 to 6 by night (1), 7 and above in snow (2).
inline int ChallengeWeather(int challengeNumber) {
  if (challengeNumber < 4) {
    return 0;
  }
  return challengeNumber <= 6 ? 1 : 2;
}

inline constexpr Challenge::Cmodes kAllChallengeKinds[] = {
    Challenge::Cmodes::Time,     Challenge::Cmodes::Traffic_Rules, Challenge::Cmodes::Collision,
    Challenge::Cmodes::Distance, Challenge::Cmodes::Speed_Limited, Challenge::Cmodes::Overtakes,
    Challenge::Cmodes::JustTime};

// The kind as the data files and the log write it ("Speed_Limited").
inline const char* ChallengeKindName(Challenge::Cmodes kind) {
  switch (kind) {
  case Challenge::Cmodes::Time:
    return "Time";
  case Challenge::Cmodes::Traffic_Rules:
    return "Traffic_Rules";
  case Challenge::Cmodes::Collision:
    return "Collision";
  case Challenge::Cmodes::Distance:
    return "Distance";
  case Challenge::Cmodes::Speed_Limited:
    return "Speed_Limited";
  case Challenge::Cmodes::Overtakes:
    return "Overtakes";
  case Challenge::Cmodes::JustTime:
    return "JustTime";
  }
  return "?";
}

inline std::optional<Challenge::Cmodes> ChallengeKindFromName(std::string_view name) {
  for (Challenge::Cmodes kind : kAllChallengeKinds) {
    if (name == ChallengeKindName(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

namespace mission_text {

// "2.5", "3": at most two decimals, no trailing zeros.
inline std::string Amount(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') {
    s.pop_back();
  }
  return s;
}

inline std::string Count(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The goal as the player reads it. The clock judges whole minutes, so a goal of 2.5 minutes is
// reached at 3.
inline std::string Goal(const Challenge& goal) {
  if (goal.state == Challenge::Cmodes::Time) {
    return "Drive " + Count(static_cast<int>(std::ceil(goal.Value)), "minute", "minutes");
  }
  return "Drive " + Amount(goal.Value) + " km";
}

// The condition, with a leading space, or nothing when it never fails. Counts are whole, so
// "fewer than 2.5" is "fewer than 3" and "more than 4.5" is "more than 4".
inline std::string Condition(const Challenge& goal, const Challenge& condition) {
  const bool timed = goal.state == Challenge::Cmodes::Time;
  switch (condition.state) {
  case Challenge::Cmodes::Collision:
  case Challenge::Cmodes::Traffic_Rules: {
    const bool collisions = condition.state == Challenge::Cmodes::Collision;
    const int below = static_cast<int>(std::ceil(condition.Value));
    if (below <= 1) {
      return collisions ? " without a collision" : " without breaking a traffic rule";
    }
    return " with fewer than " + std::to_string(below) +
           (collisions ? " collisions" : " traffic-rule breaks");
  }
  case Challenge::Cmodes::Overtakes: {
    const int above = static_cast<int>(std::floor(condition.Value));
    return above < 1 ? " with at least 1 overtake"
                     : " with more than " + Count(above, "overtake", "overtakes");
  }
  case Challenge::Cmodes::Speed_Limited:
    // Only the clock heeds the speed, and at 0 it already stands whenever the bus does.
    return timed && condition.Value > 0.0f ? " above " + Amount(condition.Value) + " km/h" : "";
  default:
    return "";
  }
}

} // namespace mission_text

// What the player is asked to do, e.g. "Drive 2.5 km with fewer than 3 collisions". Only the
// parts the game judges are described: a condition the goal never checks is left out.
inline std::string DescribeMission(const Mission& mission) {
  if (mission.Challenges.empty()) {
    return "Free drive";
  }
  const Challenge& goal = mission.Challenges[0];
  if (goal.state != Challenge::Cmodes::Time && goal.state != Challenge::Cmodes::Distance) {
    return "Free drive";
  }
  std::string text = mission_text::Goal(goal);
  if (mission.Challenges.size() > 1) {
    text += mission_text::Condition(goal, mission.Challenges[1]);
  }
  return text;
}

} // namespace citybus
