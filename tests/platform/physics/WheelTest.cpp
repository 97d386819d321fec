/*
 * Drives a 10 t four-wheel bus in a simulated scene and compares what it does with hand-worked
 * physics. The fixture's Start builds ground and bus, Seconds or Frames advance the simulation,
 * and the tests read the body's transform and velocity beside each wheel's own report of load,
 * pose and rpm. Most tests let the bus settle first, so that the drop onto its springs doesn't
 * disturb the measurement. Expected values come from TestVehicle's constants, so changing one
 * moves the expectations with it, but not the fixed thresholds.
 */
#include "PhysicsFixture.h"
#include "TestVehicle.h"

#include <cmath>
#include <gmock/gmock.h>

namespace citybus::physics_test {
namespace {

// Must equal the gravity the scene simulates, since the expected spring compression and wheel
// loads are worked out from it.
constexpr float kG = 9.81f;

class PhysicsWheelTest : public PhysicsFixture {
protected:
  // The default height of 0.6 m is about 2 cm above the settled height: compression is 0.15 +
  // 24525 / 350000 = 0.22 m, which leaves 0.5 + 0.3 - 0.22 = 0.58 m. The bus therefore drops
  // gently rather than bouncing.
  void Start(const glm::vec3& position = glm::vec3(0.0f, 0.6f, 0.0f)) {
    Build([&](Scene& scene) {
      Ground(scene, 0.0f, 400.0f);
      bus = TestVehicle::Make(scene, position);
    });
  }
  glm::vec3 Position() const { return bus.root->GetTransform().Position(); }
  // The wheel's km/h from its rpm, as a speedometer would show it.
  static float WheelKmh(const PhysicsWheel& w) {
    // Circumference times rpm is metres per minute, and 60 / 1000 makes it km/h. A 0.5 m wheel at
    // 100 rpm covers 314 m a minute, or 18.8 km/h.
    return w.radius * 2.0f * glm::pi<float>() * w.Rpm() * 60.0f / 1000.0f;
  }
  // Holds plain pointers into the built scene. They are null until Start or a Build callback fills
  // them, so Position must not be called earlier.
  TestVehicle bus;
};

struct RestCase {
  float target;
  int substeps;
  bool braked;
};

class WheelRestTest : public PhysicsWheelTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(WheelRestTest, BusStandsOnItsSpringsWithoutSinkingOrDrifting) {
  const RestCase& c = GetParam();
  Start();
  for (PhysicsWheel* w : bus.wheels) {
    w->suspensionSpring.targetPosition = c.target;
  }
  // The same count goes in for both substep arguments, so the case's number holds whichever of the
  // two applies.
  bus.body->ConfigureVehicleSubsteps(5.0f, c.substeps, c.substeps);
  bus.Brake(c.braked ? 5000.0f : 0.0f); // free to roll, it still has no reason to
  Seconds(3.0);
  // Each spring holds a quarter of the weight beyond its neutral point at target * travel.
  const float compression =
      c.target * TestVehicle::kTravel + TestVehicle::kMass * kG / 4.0f / TestVehicle::kSpring;
  // Guards the table of cases: at a target of 0.7 the compression is 0.21 + 0.07 = 0.28 m, just
  // inside the 0.3 m travel. Beyond that the formula no longer describes the bus.
  ASSERT_LT(compression, TestVehicle::kTravel) << "a case the springs can carry";
  const float height = TestVehicle::kRadius + TestVehicle::kTravel - compression;
  EXPECT_NEAR(Position().y, height, 0.003f);
  for (PhysicsWheel* w : bus.wheels) {
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(w->Compression(), compression, 0.003f);
    glm::vec3 centre;
    glm::quat rotation;
    w->GetWorldPose(centre, rotation);
    EXPECT_NEAR(centre.y, TestVehicle::kRadius, 0.003f) << "the visible wheel sits on the road";
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, TestVehicle::kMass * kG / 4.0f, 0.02f * TestVehicle::kMass * kG / 4.0f);
  }
  // Drift is measured from the settled pose, not from the start, so the initial drop doesn't count
  // as movement.
  const glm::vec3 settled = Position();
  Seconds(10.0);
  const glm::vec3 after = Position();
  EXPECT_LT(glm::length(glm::vec2(after.x - settled.x, after.z - settled.z)), 0.01f);
  EXPECT_NEAR(after.y, settled.y, 0.001f);
  EXPECT_GT(bus.root->GetTransform().Up().y, 0.99999f);
}

INSTANTIATE_TEST_SUITE_P(Physics, WheelRestTest,
                         ::testing::Values(RestCase{0.5f, 1, true}, RestCase{0.5f, 3, true},
                                           RestCase{0.5f, 8, true}, RestCase{0.5f, 20, true},
                                           RestCase{0.2f, 3, true}, RestCase{0.7f, 3, true},
                                           RestCase{0.5f, 3, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // target is scaled to a whole number: 0.5 with 3 substeps becomes
                           // "Target5Substeps3Braked".
                           return "Target" +
                                  std::to_string(static_cast<int>(info.param.target * 10)) +
                                  "Substeps" + std::to_string(info.param.substeps) +
                                  (info.param.braked ? "Braked" : "Free");
                         });

TEST_F(PhysicsWheelTest, RaisingTheTargetLowersTheBodyAtThoseWheels) {
  Start();
  Seconds(2.0);
  const float level = Position().y;
  // At 0.9 the neutral point alone is 0.27 m of compression, 0.12 m more than at 0.5. Adding the
  // load's 0.07 m would exceed the travel, so the test asks only for a clear drop instead of an
  // exact height.
  bus.wheels[0]->suspensionSpring.targetPosition = 0.9f; // kneel at the front door
  bus.wheels[1]->suspensionSpring.targetPosition = 0.9f;
  bus.Brake(5000.0f);
  Seconds(3.0);
  const glm::vec3 front = bus.root->GetTransform().TransformPoint(glm::vec3(0, 0, 4));
  const glm::vec3 rear = bus.root->GetTransform().TransformPoint(glm::vec3(0, 0, -4));
  EXPECT_LT(front.y, level - 0.05f);
  EXPECT_NEAR(rear.y, level, 0.03f);
}

struct MotorCase {
  float torque; // on each rear wheel
};

class WheelMotorTest : public PhysicsWheelTest, public ::testing::WithParamInterface<MotorCase> {};

// For 4000 on each rear wheel the push is 8000 / 0.5 = 16000 N on an effective 10200 kg, which
// gives about 4.7 m/s after 3 s. The tolerance is 3% of that.
TEST_P(WheelMotorTest, MotorTorqueDrivesTheBusAlongItsHeading) {
  Start();
  Seconds(2.0);
  const glm::vec3 start = Position();
  const float torque = GetParam().torque;
  bus.Motor(0.0f, torque);
  const float seconds = 3.0f;
  Seconds(seconds);
  // Torque over radius pushes the body and spins up all four wheels.
  const float expected =
      2.0f * torque / TestVehicle::kRadius / TestVehicle::EffectiveMass() * seconds;
  const glm::vec3 v = bus.body->Velocity();
  EXPECT_NEAR(v.z, expected, 0.03f * std::abs(expected));
  EXPECT_NEAR(v.x, 0.0f, 0.01f);
  EXPECT_NEAR(Position().x, start.x, 0.02f);
  // The product is positive only when the bus moved the way the torque points, which covers
  // forward and reverse in one check.
  EXPECT_GT((Position().z - start.z) * torque, 0.0f);
  for (PhysicsWheel* w : bus.wheels) {
    EXPECT_NEAR(WheelKmh(*w), v.z * 3.6f, 0.01f * std::abs(v.z * 3.6f)) << "rolling, not slipping";
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, WheelMotorTest,
                         ::testing::Values(MotorCase{4000.0f}, MotorCase{-4000.0f},
                                           MotorCase{1500.0f}),
                         [](const auto& info) {
                           const float t = info.param.torque;
                           // The sign becomes a word because a minus is not allowed in a test
                           // name: -4000 gives "Reverse4000".
                           return (t < 0 ? "Reverse" : "Forward") +
                                  std::to_string(static_cast<int>(std::abs(t)));
                         });

TEST_F(PhysicsWheelTest, CoastingWheelsShowTheGroundSpeedInRpm) {
  Start();
  Seconds(1.0);
  // Sets only the body's speed, so the wheels have one second to be spun up by the road before
  // their rpm is compared.
  bus.body->SetVelocity(glm::vec3(0.0f, 0.0f, 50.0f / 3.6f));
  Seconds(1.0);
  const float kmh = bus.body->Velocity().z * 3.6f;
  EXPECT_GT(kmh, 45.0f);
  for (PhysicsWheel* w : bus.wheels) {
    EXPECT_NEAR(WheelKmh(*w), kmh, 0.005f * kmh);
  }
}

TEST_F(PhysicsWheelTest, BrakeTorqueStopsTheBusAndHoldsIt) {
  Start();
  Seconds(1.0);
  bus.Motor(0.0f, 4000.0f);
  Seconds(3.0);
  bus.Motor(0.0f, 0.0f);
  const float v0 = bus.body->Velocity().z;
  const float z0 = Position().z;
  const float torque = 6000.0f;
  bus.Brake(torque);
  // Deceleration is 4 * 6000 / 0.5 / 10200 = 4.7 m/s², so from about 4.7 m/s the bus stops in one
  // second and 2.35 m. The rest of the five seconds shows that the brakes don't push it backwards.
  Seconds(5.0);
  // The brakes' torque over the radius decelerates the body and the wheels' spin together.
  const float deceleration = 4.0f * torque / TestVehicle::kRadius / TestVehicle::EffectiveMass();
  const float expected = v0 * v0 / (2.0f * deceleration);
  EXPECT_NEAR(Position().z - z0, expected, 0.05f * expected);
  EXPECT_LT(bus.Speed(), 0.001f);
  const glm::vec3 stopped = Position();
  Seconds(3.0);
  EXPECT_LT(glm::distance(Position(), stopped), 0.002f) << "no creeping back";
  for (PhysicsWheel* w : bus.wheels) {
    EXPECT_NEAR(w->Rpm(), 0.0f, 0.1f);
  }
}

class WheelSteerTest : public PhysicsWheelTest, public ::testing::WithParamInterface<float> {};

TEST_P(WheelSteerTest, PositiveSteerAngleTurnsRight) {
  const float angle = GetParam();
  Start();
  Seconds(1.0);
  bus.body->SetVelocity(glm::vec3(0.0f, 0.0f, 5.0f));
  Seconds(0.5);
  bus.Steer(angle);
  Seconds(2.0);
  const float side = std::copysign(1.0f, angle); // +1: towards +x, to the right
  EXPECT_GT(bus.root->GetTransform().Forward().x * side, 0.3f);
  EXPECT_GT(Position().x * side, 1.0f);
  EXPECT_GT(bus.body->AngularVelocity().y * side, 0.1f) << "yawing towards +x is turning right";
  glm::vec3 centre;
  glm::quat rotation;
  bus.wheels[0]->GetWorldPose(centre, rotation);
  // The axle is what spin leaves alone.
  const glm::vec3 axle = rotation * glm::vec3(1, 0, 0);
  const glm::vec3 busRight = bus.root->GetTransform().Right();
  // The height of the cross product of two unit vectors in the bus's floor plane is the sine of
  // the angle between them, positive for a turn from +z towards +x. It therefore gives the steer
  // with its sign.
  EXPECT_NEAR(glm::degrees(std::asin(glm::cross(busRight, axle).y)), angle, 1.0f)
      << "the visible wheel shows the steer";
}

INSTANTIATE_TEST_SUITE_P(Physics, WheelSteerTest, ::testing::Values(20.0f, -20.0f),
                         [](const auto& info) {
                           return std::string(info.param > 0 ? "Right" : "Left");
                         });

TEST_F(PhysicsWheelTest, FullLockFrom30KmhTurnsWithoutRollingOver) {
  Start();
  Seconds(1.0);
  bus.body->SetVelocity(glm::vec3(0.0f, 0.0f, 30.0f / 3.6f));
  Seconds(0.5);
  bus.Steer(40.0f);
  float lowestUp = 1.0f;
  int airborne = 0;
  // Steps one frame at a time so that a brief lean or a wheel lifting for a single frame is
  // caught, which a look at the end would miss.
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    lowestUp = std::min(lowestUp, bus.root->GetTransform().Up().y);
    for (PhysicsWheel* w : bus.wheels) {
      airborne += w->IsGrounded() ? 0 : 1;
    }
  }
  EXPECT_GT(lowestUp, std::cos(glm::radians(8.0f)));
  EXPECT_EQ(airborne, 0) << "no wheel lifted";
  const glm::vec3 forward = bus.root->GetTransform().Forward();
  // The heading is measured from +z towards +x and wraps at 180 degrees.
  EXPECT_GT(glm::degrees(std::atan2(forward.x, forward.z)), 60.0f) << "it did turn hard";
}

TEST_F(PhysicsWheelTest, WheelsRollUnderTheirSpinAndIgnoreTriggersOverTheRoad) {
  Build([&](Scene& scene) {
    Ground(scene, 0.0f, 100.0f);
    SceneObject& zone = scene.CreateObject("StopZone");
    // The zone surrounds the bus and reaches 1 m up, so suspension that took it for solid ground
    // would not settle at the usual height.
    zone.AddComponent<BoxCollider>(glm::vec3(20.0f, 2.0f, 40.0f), glm::vec3(0.0f), true);
    bus = TestVehicle::Make(scene, glm::vec3(0.0f, 0.6f, 0.0f));
  });
  Seconds(2.0);
  EXPECT_NEAR(Position().y, TestVehicle::RestHeight(), 0.003f) << "the zone holds nothing up";
  glm::vec3 centre;
  glm::quat before;
  bus.wheels[2]->GetWorldPose(centre, before);
  bus.body->SetVelocity(glm::vec3(0.0f, 0.0f, 2.0f));
  // Kept to a few frames because the top's forward offset follows the sine of the turn and shrinks
  // again past a quarter turn. At 2 m/s the wheel turns 4 rad/s and gets there in about 0.39 s.
  Frames(5);
  glm::quat after;
  bus.wheels[2]->GetWorldPose(centre, after);
  // Rolling forward, the top of the wheel moves ahead of its centre.
  const glm::vec3 topBefore = before * glm::vec3(0, 1, 0);
  const glm::vec3 topAfter = after * glm::vec3(0, 1, 0);
  EXPECT_GT(topAfter.z, topBefore.z + 0.05f);
}

TEST_F(PhysicsWheelTest, DisabledWheelsCarryNothing) {
  Start();
  Seconds(2.0);
  for (PhysicsWheel* w : bus.wheels) {
    w->enabled = false;
  }
  Seconds(2.0);
  // The box is 2.4 m high and centred 1.2 m up, so its underside is level with the body's origin
  // and a bus lying on the ground reads zero.
  EXPECT_NEAR(Position().y, 0.0f, 0.01f) << "down on its belly";
  for (PhysicsWheel* w : bus.wheels) {
    EXPECT_FALSE(w->IsGrounded());
  }
  bus.wheels[2]->enabled = bus.wheels[3]->enabled = true;
  Seconds(2.0);
  const glm::vec3 rear = bus.root->GetTransform().TransformPoint(glm::vec3(0, 0, -4));
  EXPECT_GT(rear.y, 0.2f) << "the rear wheels lift their end again";
}

TEST_F(PhysicsWheelTest, HeldBusStaysPutThenSettlesOnItsSprings) {
  Start();
  Seconds(2.0);
  bus.body->isKinematic = true; // held at a station
  bus.root->GetTransform().localPosition.y += 0.2f;
  // One frame lets the moved transform take effect before the held position is recorded, about 0.2
  // m above rest.
  Frames(1);
  const glm::vec3 held = Position();
  Seconds(2.0);
  EXPECT_NEAR(glm::distance(Position(), held), 0.0f, 1e-5f);
  bus.body->isKinematic = false;
  Seconds(3.0);
  EXPECT_NEAR(Position().y, TestVehicle::RestHeight(), 0.003f);
  EXPECT_LT(glm::length(glm::vec2(Position().x - held.x, Position().z - held.z)), 0.01f);
}

} // namespace
} // namespace citybus::physics_test
