#pragma once

#include "modes/Mission.h"

#include <string>

namespace citybus {

// The rules of one free-mode mission as plain data: the mission clock (whole minutes, counted
// only while the shown speed is above the speed condition, or above 0 without one), the
// odometer (the shown speed per hour, one step a second) and the judging of the condition once
// the goal is reached. A time goal is judged once and its clock then stops for good; a
// distance goal stops its odometer when judged and passes only the counted conditions.
class ChallengeJudge {
public:
  enum class Verdict { Pending, Passed, Failed, Unjudged };
  struct Counts {
    int collisions = 0;
    int ruleBreaks = 0;
    int overtakes = 0;
  };
  static constexpr float kDistancePerSpeedSecond = 0.00028f;

  explicit ChallengeJudge(Mission mission);

  // One frame of dt seconds of game time at a shown speed (km/h).
  Verdict Frame(float dt, float shownSpeed, const Counts& counts);
  // One second of the odometer.
  Verdict OdometerSecond(float shownSpeed, const Counts& counts);
  // The condition judged when a goal is reached: a time goal passes every uncounted kind.
  Verdict JudgeTime(const Counts& counts);
  Verdict JudgeDistance(const Counts& counts) const;

  const Mission& GetMission() const { return mission_; }
  // "03:0": the seconds keep their natural width.
  std::string ClockText() const;
  // "1.3": one decimal.
  std::string OdometerText() const;

  bool IsTimeBased = false;
  bool IsDistanceBased = false;
  bool Speed_LimitBased = false;
  float CurrentlimitedSpeed = 0.0f;
  float timeCount = 0.0f;
  int min = 0;
  int sec = 0;
  bool Result = false;
  float CoveredDistance = 0.0f;
  bool odometerRunning = false;

private:
  bool CountedConditionHolds(const Counts& counts) const;
  const Challenge* Condition() const;

  Mission mission_;
};

} // namespace citybus
