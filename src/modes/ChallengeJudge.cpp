/*
 * Judges one mission from the speed and counts its caller passes in. The first challenge is the
 * goal and the optional second its condition. Frame advances the clock of a time goal and
 * OdometerSecond the distance of a distance goal; whichever reaches its goal judges the condition
 * and returns the verdict, and until then the answer is Pending.
 */
#include "modes/ChallengeJudge.h"

#include <fmt/format.h>

namespace citybus {

ChallengeJudge::ChallengeJudge(Mission mission) : mission_(std::move(mission)) {
  if (mission_.Challenges.empty()) {
    return;
  }
  const Challenge::Cmodes goal = mission_.Challenges[0].state;
  IsTimeBased = goal == Challenge::Cmodes::Time;
  IsDistanceBased = goal == Challenge::Cmodes::Distance;
  odometerRunning = IsDistanceBased;
  if (const Challenge* condition = Condition();
      condition != nullptr && condition->state == Challenge::Cmodes::Speed_Limited) {
    Speed_LimitBased = true;
    CurrentlimitedSpeed = condition->Value;
  }
}

const Challenge* ChallengeJudge::Condition() const {
  return mission_.Challenges.size() > 1 ? &mission_.Challenges[1] : nullptr;
}

ChallengeJudge::Verdict ChallengeJudge::Frame(float dt, float shownSpeed, const Counts& counts) {
  Verdict verdict = Verdict::Pending;
  // The hold flag was set from the previous frame's speed, so a change of speed starts or stops
  // the clock one frame later.
  if (!Result && IsTimeBased && !Speed_LimitBased) {
    timeCount += dt;
    const int s = static_cast<int>(timeCount);
    sec = s % 60;
    min = s / 60;
    // Only whole minutes count: a goal of 3 is reached at 180 seconds, and 185.4 seconds give min
    // 3 and sec 5.
    if (mission_.Challenges[0].Value <= static_cast<float>(min)) {
      verdict = JudgeTime(counts);
    }
  }
  // At or under the speed condition the clock stands; with no condition, whenever the bus does.
  Speed_LimitBased = CurrentlimitedSpeed >= shownSpeed;
  return verdict;
}

ChallengeJudge::Verdict ChallengeJudge::OdometerSecond(float shownSpeed, const Counts& counts) {
  if (!odometerRunning) {
    return Verdict::Pending;
  }
  // One second at 50 km/h adds 0.014, close to 50/3600 km.
  CoveredDistance += shownSpeed * kDistancePerSpeedSecond;
  if (mission_.Challenges[0].Value > CoveredDistance) {
    return Verdict::Pending;
  }
  odometerRunning = false;
  return JudgeDistance(counts);
}

bool ChallengeJudge::CountedConditionHolds(const Counts& counts) const {
  const Challenge* condition = Condition();
  if (condition == nullptr) {
    return true;
  }
  // Rule breaks and collisions fail on reaching the value, while overtakes must exceed it. With a
  // value of 3, two collisions hold and three fail; three overtakes fail and four hold.
  switch (condition->state) {
  case Challenge::Cmodes::Traffic_Rules:
    return !(condition->Value <= static_cast<float>(counts.ruleBreaks));
  case Challenge::Cmodes::Collision:
    return !(condition->Value <= static_cast<float>(counts.collisions));
  case Challenge::Cmodes::Overtakes:
    return !(condition->Value >= static_cast<float>(counts.overtakes));
  default:
    return true;
  }
}

ChallengeJudge::Verdict ChallengeJudge::JudgeTime(const Counts& counts) {
  Result = true;
  return CountedConditionHolds(counts) ? Verdict::Passed : Verdict::Failed;
}

// A missing or uncounted condition gives Unjudged here, where JudgeTime would give Passed.
ChallengeJudge::Verdict ChallengeJudge::JudgeDistance(const Counts& counts) const {
  const Challenge* condition = Condition();
  if (condition == nullptr) {
    return Verdict::Unjudged;
  }
  switch (condition->state) {
  case Challenge::Cmodes::Traffic_Rules:
  case Challenge::Cmodes::Collision:
  case Challenge::Cmodes::Overtakes:
    return CountedConditionHolds(counts) ? Verdict::Passed : Verdict::Failed;
  default:
    return Verdict::Unjudged;
  }
}

std::string ChallengeJudge::ClockText() const {
  return "0" + std::to_string(min) + ":" + std::to_string(sec);
}

std::string ChallengeJudge::OdometerText() const {
  return fmt::format("{:.1f}", CoveredDistance);
}

} // namespace citybus
