#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace citybus {

// What a traffic car's driver decides each step, as plain numbers: what its sensors' hit
// means, the torque and brakes that follow, the steer toward its node, and when it rights itself.
class TrafficDriveRules {
public:
  // Below this many km/h the rear wheels get five times the torque, to pull away.
  static constexpr float kPullAwaySpeed = 7.0f;
  static constexpr float kNodeReach = 1.0f;       // metres to a node that count as reaching it
  static constexpr float kRightingSeconds = 3.0f; // on its side this long, the car is righted
  static constexpr float kRightingDrop = 0.5f;    // metres the righted car is moved down
  static constexpr float kBrakingDrag = 0.5f;

  // The driver's state that sensing and the signals write.
  struct Drive {
    int CurrentTorque = 0;
    int CurrentBrakeTorque = 0;
    int TorqueBySpeed_val = 1;
    int TorqueBySignal_val = 1;
    int BrakeBySignal_val = 0;
    float AppliedDrag = 0.0f;
  };
  // A free road: no brakes, full torque.
  static void FreeRoad(Drive& drive, int maxTorque);

  // What a sensor ray met: nothing, or a collider with this tag (and, on a signal, its state).
  struct Sighting {
    bool hit = false;
    std::string tag;
    bool isRed = false;
  };
  static void Judge(Drive& drive, const Sighting& sighting, int maxTorque, int maxBrakeTorque);
  // What brakes a car like another car ahead: the vehicles, the bus, and people crossing.
  static bool IsObstacle(const std::string& tag);

  // Casts the middle, left and right rays in that order until one hits; only that one counts.
  template <class Cast> static Sighting SenseAhead(Cast&& cast, int sensors = 3) {
    for (int sensor = 0; sensor < sensors; ++sensor) {
      Sighting seen = cast(sensor);
      if (seen.hit) {
        return seen;
      }
    }
    return {};
  }

  static int TorqueBySpeed(float currentSpeed, int maxSpeed);
  // The speed a car takes a bend at: its top speed where the road ahead turns less than 15
  // degrees from its heading, kCornerSpeed where it turns 60 or more, in between in proportion.
  static constexpr float kCornerSpeed = 16.0f;
  static int CornerSpeed(float bendDegrees, int maxSpeed, float cornerSpeed = kCornerSpeed);
  // A node the car has gone by without coming within reach of it: behind its front and near.
  static bool Passed(const glm::vec3& relative, float reach = 4.0f);
  static int MotorTorque(const Drive& drive) {
    return drive.TorqueBySpeed_val * drive.TorqueBySignal_val * drive.CurrentTorque;
  }
  static int BrakeTorque(const Drive& drive) {
    return drive.BrakeBySignal_val + drive.CurrentBrakeTorque;
  }
  // km/h of a wheel of `radius` metres turning at `rpm`.
  static float WheelSpeed(float radius, float rpm);
  // Degrees to steer toward a target at `relative` in the car's own frame.
  static float SteerToward(const glm::vec3& relative, float maxSteerAngle);
  // Metres on the ground from `point` to the nearest point of the leg from `a` to `b`.
  static float OffLeg(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b);

  // Standing in a traffic-facing signal trigger holds a car that drives against its up axis.
  static bool SignalHolds(const glm::vec3& carForward, const glm::vec3& triggerUp);
  // Inside a signal trigger: red holds the car with ten times the base brake.
  static void InSignal(Drive& drive, bool isRed, int maxBrakeTorque);

  // The rotation about the car's own forward axis, 0 to 360 degrees.
  static float RollAngle(const glm::quat& rotation);
  static bool LyingOnSide(float roll) { return roll > 60.0f && roll < 300.0f; }
  // Adds the time on its side to `resetTime`; true (and `resetTime` back to 0) when the car is
  // to be set upright. Time on the side adds up across tip-overs.
  static bool Righting(float& resetTime, float roll, float deltaTime,
                       float limit = kRightingSeconds);
  // The car's rotation with pitch and roll taken out.
  static glm::quat Upright(const glm::quat& rotation);
};

} // namespace citybus
