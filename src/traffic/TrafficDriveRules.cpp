#include "traffic/TrafficDriveRules.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

void TrafficDriveRules::FreeRoad(Drive& drive, int maxTorque) {
  drive.CurrentBrakeTorque = 0;
  drive.TorqueBySpeed_val = 1;
  drive.TorqueBySignal_val = 1;
  drive.BrakeBySignal_val = 0;
  drive.CurrentTorque = maxTorque;
}

bool TrafficDriveRules::IsObstacle(const std::string& tag) {
  return tag == "TrafficVehicle" || tag == "PlayerFollow" || tag == "Pedestrian";
}

void TrafficDriveRules::Judge(Drive& drive, const Sighting& seen, int maxTorque,
                              int maxBrakeTorque) {
  if (!seen.hit) {
    drive.CurrentBrakeTorque = 0;
    drive.CurrentTorque = maxTorque;
    // Open road ends the braking drag a car ahead put on; a red the car is held at keeps it.
    // Kept after the car ahead, the drag alone held a small lorry at 7 km/h for good.
    drive.AppliedDrag = drive.TorqueBySignal_val == 0 ? kBrakingDrag : 0.0f;
    return;
  }
  if (IsObstacle(seen.tag)) {
    drive.CurrentTorque = 0;
    drive.AppliedDrag = kBrakingDrag;
    drive.CurrentBrakeTorque = 5 * maxBrakeTorque;
    return;
  }
  if (seen.tag == "SignalEnemy") {
    drive.AppliedDrag = seen.isRed ? kBrakingDrag : 0.0f;
    drive.TorqueBySignal_val = seen.isRed ? 0 : 1;
    drive.BrakeBySignal_val = seen.isRed ? maxBrakeTorque : 0;
    if (!seen.isRed) {
      // A signal that lets the car go is open road: a brake kept from a car that stood ahead
      // before the signal came between would otherwise hold it at the line for good.
      drive.CurrentBrakeTorque = 0;
      drive.CurrentTorque = maxTorque;
    }
    return;
  }
  drive.AppliedDrag = 0.0f;
  drive.CurrentBrakeTorque = 0;
  drive.CurrentTorque = maxTorque;
}

int TrafficDriveRules::TorqueBySpeed(float currentSpeed, int maxSpeed) {
  if (currentSpeed >= static_cast<float>(maxSpeed)) {
    return 0;
  }
  return currentSpeed > kPullAwaySpeed ? 1 : 5;
}

int TrafficDriveRules::CornerSpeed(float bendDegrees, int maxSpeed, float cornerSpeed) {
  const float t = glm::clamp((bendDegrees - 15.0f) / 45.0f, 0.0f, 1.0f);
  const float speed = glm::mix(static_cast<float>(maxSpeed), cornerSpeed, t);
  return std::min(maxSpeed, static_cast<int>(std::lround(speed)));
}

bool TrafficDriveRules::Passed(const glm::vec3& relative, float reach) {
  return relative.z < 0.0f && glm::length(relative) < reach;
}

float TrafficDriveRules::WheelSpeed(float radius, float rpm) {
  return radius * 2.0f * glm::pi<float>() * rpm * 60.0f / 1000.0f;
}

float TrafficDriveRules::SteerToward(const glm::vec3& relative, float maxSteerAngle) {
  const float length = glm::length(relative);
  if (length <= 0.0f) {
    return 0.0f;
  }
  return relative.x / length * maxSteerAngle;
}

float TrafficDriveRules::OffLeg(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 p{point.x, point.z};
  const glm::vec2 from{a.x, a.z};
  const glm::vec2 leg = glm::vec2{b.x, b.z} - from;
  const float squared = glm::dot(leg, leg);
  const float t = squared > 0.0f ? glm::clamp(glm::dot(p - from, leg) / squared, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, from + leg * t);
}

bool TrafficDriveRules::SignalHolds(const glm::vec3& carForward, const glm::vec3& triggerUp) {
  return glm::dot(carForward, triggerUp) < 0.0f;
}

void TrafficDriveRules::InSignal(Drive& drive, bool isRed, int maxBrakeTorque) {
  drive.TorqueBySignal_val = isRed ? 0 : 1;
  drive.BrakeBySignal_val = isRed ? 10 * maxBrakeTorque : 0;
}

float TrafficDriveRules::RollAngle(const glm::quat& rotation) {
  const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  float roll = glm::degrees(std::atan2(right.y, up.y));
  if (roll < 0.0f) {
    roll += 360.0f;
  }
  return roll;
}

bool TrafficDriveRules::Righting(float& resetTime, float roll, float deltaTime, float limit) {
  if (!LyingOnSide(roll)) {
    return false;
  }
  resetTime += deltaTime;
  if (resetTime > limit) {
    resetTime = 0.0f;
    return true;
  }
  return false;
}

glm::quat TrafficDriveRules::Upright(const glm::quat& rotation) {
  glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  if (std::abs(forward.x) + std::abs(forward.z) < 1e-4f) {
    // Nose straight up or down: the heading is where the roof points.
    forward = rotation * glm::vec3(0, 1, 0);
  }
  const float yaw = std::atan2(forward.x, forward.z);
  return glm::angleAxis(yaw, glm::vec3(0, 1, 0));
}

} // namespace citybus
