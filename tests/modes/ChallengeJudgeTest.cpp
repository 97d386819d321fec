// The rules of a free-mode mission: the clock and the odometer, and the condition judged when
// the goal is reached.
#include "modes/ChallengeJudge.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using Kind = Challenge::Cmodes;
using Verdict = ChallengeJudge::Verdict;

Mission Make(Kind goal, float goalValue, Kind condition, float conditionValue) {
  return Mission{{{goal, goalValue}, {condition, conditionValue}}, 1000};
}

constexpr float kFrame = 0.02f;

// Frames at a steady shown speed until a verdict, at most `seconds`; the verdict and when.
struct Outcome {
  Verdict verdict = Verdict::Pending;
  float seconds = 0.0f;
  std::string clock;
};
Outcome DriveFor(ChallengeJudge& judge, float speed, float seconds,
                 const ChallengeJudge::Counts& counts = {}) {
  Outcome outcome;
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 1; i <= frames; ++i) {
    outcome.verdict = judge.Frame(kFrame, speed, counts);
    outcome.clock = judge.ClockText();
    if (outcome.verdict != Verdict::Pending) {
      outcome.seconds = static_cast<float>(i) * kFrame;
      return outcome;
    }
  }
  return outcome;
}

TEST(ChallengeJudgeTest, ATimeGoalPassesWhenTheClockFirstShowsItsMinutesAndStandsWithTheBus) {
  ChallengeJudge judge(Make(Kind::Time, 3, Kind::JustTime, 0));
  // Standing still counts nothing but the very first frame, before the speed is known.
  EXPECT_EQ(DriveFor(judge, 0.0f, 30.0f).verdict, Verdict::Pending);
  EXPECT_NEAR(judge.timeCount, kFrame, 1e-6f);
  // The seconds are not widened: 70 s reads 01:10, 65 s would read 01:5.
  EXPECT_EQ(DriveFor(judge, 40.0f, 70.0f).clock, "01:10");
  const Outcome end = DriveFor(judge, 40.0f, 200.0f);
  EXPECT_EQ(end.verdict, Verdict::Passed);
  EXPECT_EQ(end.clock, "03:0");
  EXPECT_TRUE(judge.Result);
  // Judged once: the clock stops for good.
  EXPECT_EQ(DriveFor(judge, 40.0f, 10.0f).verdict, Verdict::Pending);
  EXPECT_EQ(judge.ClockText(), "03:0");
}

TEST(ChallengeJudgeTest, UnderASpeedConditionOnlyFramesAboveItCount) {
  ChallengeJudge judge(Make(Kind::Time, 2, Kind::Speed_Limited, 60));
  EXPECT_TRUE(judge.Speed_LimitBased);
  // At exactly the shown 60 the clock stands.
  EXPECT_EQ(DriveFor(judge, 60.0f, 200.0f).verdict, Verdict::Pending);
  EXPECT_EQ(judge.timeCount, 0.0f);
  DriveFor(judge, 61.0f, 30.0f);
  DriveFor(judge, 50.0f, 60.0f);
  // Each change of speed takes effect from the next frame.
  EXPECT_NEAR(judge.timeCount, 30.0f, 1e-3f);
  const Outcome end = DriveFor(judge, 61.0f, 200.0f);
  EXPECT_EQ(end.verdict, Verdict::Passed);
  EXPECT_NEAR(end.seconds, 90.0f + kFrame, 0.05f);
}

TEST(ChallengeJudgeTest, CountedConditionsAreJudgedAtTheGoal) {
  const struct {
    const char* name;
    Kind kind;
    float value;
    ChallengeJudge::Counts counts;
    Verdict expected;
  } cases[] = {
      {"3 collisions of 3", Kind::Collision, 3, {3, 0, 0}, Verdict::Failed},
      {"2 collisions of 3", Kind::Collision, 3, {2, 0, 0}, Verdict::Passed},
      {"5 overtakes, more than 5 asked", Kind::Overtakes, 5, {0, 0, 5}, Verdict::Failed},
      {"6 overtakes, more than 5 asked", Kind::Overtakes, 5, {0, 0, 6}, Verdict::Passed},
      {"no rule break, fewer than 1 asked", Kind::Traffic_Rules, 1, {0, 0, 0}, Verdict::Passed},
      {"one red light, fewer than 1 asked", Kind::Traffic_Rules, 1, {0, 1, 0}, Verdict::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeJudge timed(Make(Kind::Time, 1, c.kind, c.value));
    EXPECT_EQ(DriveFor(timed, 40.0f, 61.0f, c.counts).verdict, c.expected);
    ChallengeJudge distance(Make(Kind::Distance, 0.01f, c.kind, c.value));
    EXPECT_EQ(distance.OdometerSecond(120.0f, c.counts), c.expected);
  }
}

TEST(ChallengeJudgeTest, ADistanceGoalAtASteadyShown120IsReachedAfterAboutAMinute) {
  ChallengeJudge judge(Make(Kind::Distance, 2, Kind::Collision, 2));
  int seconds = 0;
  Verdict verdict = Verdict::Pending;
  while (verdict == Verdict::Pending && seconds < 200) {
    verdict = judge.OdometerSecond(120.0f, {});
    ++seconds;
  }
  EXPECT_EQ(verdict, Verdict::Passed);
  EXPECT_EQ(seconds, 60); // 120 x 0.00028 x 60 = 2.016
  EXPECT_EQ(judge.OdometerText(), "2.0");
  EXPECT_FALSE(judge.odometerRunning);
  EXPECT_EQ(judge.OdometerSecond(120.0f, {}), Verdict::Pending);
  EXPECT_NEAR(judge.CoveredDistance, 2.016f, 1e-4f);
}

TEST(ChallengeJudgeTest, ADistanceGoalLeavesUncountedConditionsUnjudged) {
  ChallengeJudge judge(Make(Kind::Distance, 0.01f, Kind::JustTime, 0));
  EXPECT_EQ(judge.OdometerSecond(120.0f, {}), Verdict::Unjudged);
  EXPECT_FALSE(judge.Result);
}

} // namespace
} // namespace citybus
