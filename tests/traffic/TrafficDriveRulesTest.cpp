#include "traffic/TrafficDriveRules.h"

#include "traffic/TrafficTuning.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using Rules = TrafficDriveRules;

Rules::Drive Free() {
  Rules::Drive drive;
  Rules::FreeRoad(drive, 800);
  return drive;
}

TEST(TrafficDriveRulesTest, TorqueFollowsSpeedOnAFreeRoad) {
  struct Case {
    float speed;
    int torque;
  };
  for (const Case c : {Case{0.0f, 4000}, Case{6.9f, 4000}, Case{7.0f, 4000}, Case{7.1f, 800},
                       Case{39.9f, 800}, Case{40.0f, 0}, Case{55.0f, 0}}) {
    Rules::Drive drive = Free();
    drive.TorqueBySpeed_val = Rules::TorqueBySpeed(c.speed, 40);
    EXPECT_EQ(Rules::MotorTorque(drive), c.torque) << c.speed;
    EXPECT_EQ(Rules::BrakeTorque(drive), 0) << c.speed;
  }
}

// A road ahead whose rays (middle, left, right) would meet these tags; "" meets nothing.
struct Road {
  std::array<std::string, 3> tags;
  bool red = false;
  int casts = 0;
  Rules::Sighting operator()(int sensor) {
    ++casts;
    const std::string& tag = tags[static_cast<std::size_t>(sensor)];
    return {!tag.empty(), tag, red};
  }
};

TEST(TrafficDriveRulesTest, ABendIsTakenAtTheVehiclesCornerSpeedAndStraightsAtItsTopSpeed) {
  struct Case {
    float bend;
    float cornerSpeed;
    int limit;
  };
  const std::vector<Case> cases{
      {10.0f, 16.0f, 40}, {15.0f, 16.0f, 40}, {37.5f, 16.0f, 28},
      {60.0f, 16.0f, 16}, {90.0f, 16.0f, 16}, {90.0f, 10.0f, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::CornerSpeed(c.bend, 40, c.cornerSpeed), c.limit)
        << c.bend << " " << c.cornerSpeed;
  }
  // The small lorry, long and slow in a bend, takes it slowest of the kinds.
  EXPECT_LT(TrafficTuning::Car(4).cornerSpeed, TrafficTuning::Car(0).cornerSpeed);
}

TEST(TrafficDriveRulesTest, OnlyTheFirstRayThatHitsIsJudged) {
  struct Case {
    std::array<std::string, 3> tags;
    int casts;
    int torque;
    int brake;
    float drag;
  };
  const std::vector<Case> cases{
      {{"", "", ""}, 3, 4000, 0, 0.0f},
      // A wall before a car: no brake, whatever the left ray would have seen.
      {{"Untagged", "TrafficVehicle", ""}, 1, 4000, 0, 0.0f},
      {{"", "", "PlayerFollow"}, 3, 0, 10750, 0.5f},
      {{"TrafficVehicle", "", ""}, 1, 0, 10750, 0.5f},
      {{"", "Pedestrian", "TrafficVehicle"}, 2, 0, 10750, 0.5f},
  };
  for (const Case& c : cases) {
    Rules::Drive drive = Free();
    Road road{c.tags};
    const Rules::Sighting seen = Rules::SenseAhead(road);
    Rules::Judge(drive, seen, 800, 2150);
    drive.TorqueBySpeed_val = Rules::TorqueBySpeed(3.0f, 40);
    EXPECT_EQ(road.casts, c.casts) << c.tags[0] << c.tags[1] << c.tags[2];
    EXPECT_EQ(Rules::MotorTorque(drive), c.torque) << c.tags[0] << c.tags[1] << c.tags[2];
    EXPECT_EQ(Rules::BrakeTorque(drive), c.brake) << c.tags[0] << c.tags[1] << c.tags[2];
    EXPECT_FLOAT_EQ(drive.AppliedDrag, c.drag);
  }
}

TEST(TrafficDriveRulesTest, ASignalSeenHoldsTheTorqueUntilOneThatIsNotRed) {
  Rules::Drive drive = Free();
  drive.TorqueBySpeed_val = 5;
  Rules::Judge(drive, {true, "SignalEnemy", true}, 800, 2150);
  EXPECT_EQ(Rules::MotorTorque(drive), 0);
  EXPECT_EQ(Rules::BrakeTorque(drive), 2150);
  EXPECT_FLOAT_EQ(drive.AppliedDrag, 0.5f);
  // Losing sight of the red gives nothing back; the obstacle brake is released.
  Rules::Judge(drive, {}, 800, 2150);
  EXPECT_EQ(Rules::MotorTorque(drive), 0);
  EXPECT_EQ(Rules::BrakeTorque(drive), 2150);
  EXPECT_FLOAT_EQ(drive.AppliedDrag, 0.5f);
  Rules::Judge(drive, {true, "SignalEnemy", false}, 800, 2150);
  EXPECT_EQ(Rules::MotorTorque(drive), 4000);
  EXPECT_EQ(Rules::BrakeTorque(drive), 0);
  EXPECT_FLOAT_EQ(drive.AppliedDrag, 0.0f);
}

TEST(TrafficDriveRulesTest, OpenRoadAfterACarAheadTakesOffTheBrakingDragUnlessARedHolds) {
  for (const bool red : {false, true}) {
    Rules::Drive drive = Free();
    if (red) {
      Rules::Judge(drive, {true, "SignalEnemy", true}, 800, 2150);
    }
    Rules::Judge(drive, {true, "TrafficVehicle", false}, 800, 2150);
    EXPECT_FLOAT_EQ(drive.AppliedDrag, 0.5f);
    Rules::Judge(drive, {}, 800, 2150);
    drive.TorqueBySpeed_val = Rules::TorqueBySpeed(20.0f, 40);
    EXPECT_FLOAT_EQ(drive.AppliedDrag, red ? 0.5f : 0.0f) << (red ? "red" : "open");
    EXPECT_EQ(Rules::MotorTorque(drive), red ? 0 : 800) << (red ? "red" : "open");
    EXPECT_EQ(Rules::BrakeTorque(drive), red ? 2150 : 0) << (red ? "red" : "open");
  }
}

TEST(TrafficDriveRulesTest, AGreenSignalSeenReleasesTheBrakeKeptFromACarAhead) {
  // Stopped behind a car at the line; the car drives off and the rays then meet the signal
  // trigger first. A red one keeps the car standing; a green one sends it on.
  for (const bool red : {true, false}) {
    Rules::Drive drive = Free();
    Rules::Judge(drive, {true, "TrafficVehicle", false}, 800, 2150);
    Rules::Judge(drive, {true, "SignalEnemy", red}, 800, 2150);
    drive.TorqueBySpeed_val = Rules::TorqueBySpeed(0.0f, 40);
    EXPECT_EQ(Rules::MotorTorque(drive), red ? 0 : 4000) << (red ? "red" : "green");
    EXPECT_EQ(Rules::BrakeTorque(drive), red ? 10750 + 2150 : 0) << (red ? "red" : "green");
  }
}

TEST(TrafficDriveRulesTest, InsideARedTriggerTheCarStandsOnTenTimesTheBrake) {
  Rules::Drive drive = Free();
  // A car ahead seen first, then the red trigger stood in: both brakes add up.
  Rules::Judge(drive, {true, "TrafficVehicle", false}, 800, 2150);
  Rules::InSignal(drive, true, 2150);
  EXPECT_EQ(Rules::BrakeTorque(drive), 21500 + 10750);
  EXPECT_EQ(Rules::MotorTorque(drive), 0);
  // The ray seeing the same red signal again next step sets the signal brake to the base.
  Rules::Judge(drive, {true, "SignalEnemy", true}, 800, 2150);
  EXPECT_EQ(Rules::BrakeTorque(drive), 2150 + 10750);
  // Green while waiting: the next step pulls away with the fivefold low-speed torque.
  Rules::Judge(drive, {}, 800, 2150);
  Rules::InSignal(drive, false, 2150);
  drive.TorqueBySpeed_val = Rules::TorqueBySpeed(0.0f, 40);
  EXPECT_EQ(Rules::MotorTorque(drive), 4000);
  EXPECT_EQ(Rules::BrakeTorque(drive), 0);
}

TEST(TrafficDriveRulesTest, ASignalTriggerHoldsOnlyTrafficDrivingAgainstItsUpAxis) {
  const glm::vec3 up{0, 0, -1}; // faces cars driving along +z
  EXPECT_TRUE(Rules::SignalHolds({0, 0, 1}, up));
  EXPECT_TRUE(Rules::SignalHolds({0.6f, 0, 0.8f}, up));
  EXPECT_FALSE(Rules::SignalHolds({1, 0, 0}, up)); // across: dot product 0
  EXPECT_FALSE(Rules::SignalHolds({0, 0, -1}, up));
}

TEST(TrafficDriveRulesTest, SteeringPointsAtTheNodeInTheCarsFrame) {
  EXPECT_FLOAT_EQ(Rules::SteerToward({0, 0, 10}, 30.0f), 0.0f);
  EXPECT_FLOAT_EQ(Rules::SteerToward({5, 0, 0}, 30.0f), 30.0f);
  EXPECT_FLOAT_EQ(Rules::SteerToward({-3, 0, 4}, 30.0f), -18.0f);
  EXPECT_FLOAT_EQ(Rules::SteerToward({0, 0, 0}, 30.0f), 0.0f);
  EXPECT_NEAR(Rules::WheelSpeed(0.3f, 100.0f), 11.31f, 0.01f);
}

TEST(TrafficDriveRulesTest, RollIsMeasuredRoundTheForwardAxis) {
  for (float degrees : {0.0f, 30.0f, 61.0f, 180.0f, 299.0f}) {
    const glm::quat tilt = glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    EXPECT_NEAR(Rules::RollAngle(tilt), degrees, 0.01f);
    const glm::vec3 forward = Rules::Upright(tilt) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 35.0f, 0.01f);
  }
}

TEST(TrafficDriveRulesTest, ACarIsRightedAfterThreeSecondsOnItsSideAndNeverAtSixtyDegrees) {
  struct Case {
    float roll;
    bool counts;
  };
  for (const Case c : {Case{60.0f, false}, Case{61.0f, true}, Case{180.0f, true},
                       Case{299.0f, true}, Case{300.0f, false}, Case{10.0f, false}}) {
    float resetTime = 0.0f;
    bool righted = false;
    for (int step = 0; step < 155 && !righted; ++step) { // 3.1 s of 0.02 s steps
      righted = Rules::Righting(resetTime, c.roll, 0.02f);
    }
    EXPECT_EQ(righted, c.counts) << c.roll;
    EXPECT_FLOAT_EQ(resetTime, 0.0f) << c.roll;
  }
}

TEST(TrafficDriveRulesTest, TimeOnTheSideAddsUpOverSeparateTipOvers) {
  float resetTime = 0.0f;
  EXPECT_FALSE(Rules::Righting(resetTime, 90.0f, 2.0f));
  EXPECT_FALSE(Rules::Righting(resetTime, 0.0f, 5.0f)); // upright a while: not cleared
  EXPECT_FLOAT_EQ(resetTime, 2.0f);
  EXPECT_TRUE(Rules::Righting(resetTime, 270.0f, 1.1f));
}

} // namespace
} // namespace citybus
