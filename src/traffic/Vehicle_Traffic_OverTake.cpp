/*
 * On each physics step the vehicle looks ahead with one ray, turns the result into steering and
 * wheel torque, moves on to the next node and rights itself. Sensing runs before driving because
 * the swerve flag it sets decides whether the node or the fixed swerve angle steers. A coroutine
 * ends a reverse spell after a delay. Once the nodes run out, a latch stops all four steps, so the
 * brakes set then stay on.
 */
#include "traffic/Vehicle_Traffic_OverTake.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/TrafficDriveRules.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficSight.h"

namespace citybus {

void Vehicle_Traffic_OverTake::FixedUpdate() {
  if (roadEnded_) {
    return;
  }
  Sense();
  Drive();
  Waypoints();
  Righting(GameClock().FixedDeltaTime());
}

void Vehicle_Traffic_OverTake::Sense() {
  PhysicsWorld* physics = GetEngine().Services().physics;
  if (physics == nullptr || FrontMiddleSensor == nullptr) {
    return;
  }
  const auto hit = physics->Raycast(FrontMiddleSensor->Position(), FrontMiddleSensor->Forward(),
                                    SensorLength, TrafficLayers::kRayMask, true);
  // A miss returns before any flag is touched, so the swerve state and steering of the last hit
  // carry on.
  if (!hit || hit->object == nullptr) {
    return;
  }
  const bool vehicle = TrafficSight::IsVehicle(*hit->object, true);
  if (vehicle) {
    isOverTaking = true;
    SteerInput = kSwerveAngle;
    // Below 3 m backing off wins over passing: the swerve flag drops and Drive steers for the node
    // again. Testing Reversing keeps a second coroutine from starting while one is waiting.
    if (hit->distance < kReverseDistance && !Reversing) {
      Reversing = true;
      isOverTaking = false;
      StartCoroutine(SlowDownVehicle(1.0f));
    }
  }
  if (hit->object->Layer() == TrafficLayers::kBackAway && hit->distance < kObstacleDistance &&
      !Reversing) {
    Reversing = true;
    StartCoroutine(SlowDownVehicle(1.0f));
  }
  if (!vehicle) {
    isOverTaking = false;
  }
}

void Vehicle_Traffic_OverTake::Drive() {
  if (PhysicsWheels[2] != nullptr) {
    CurrentSpeed = TrafficDriveRules::WheelSpeed(PhysicsWheels[2]->radius, PhysicsWheels[2]->Rpm());
  }
  // Torque is all or nothing. At speed 20 with MaxSpeed cut to 5 it is 0, so reversing gets no
  // push until the speed falls below 5.
  currentTorque_ = MaxSpeed > CurrentSpeed ? MaxTorque : 0.0f;
  if (!isOverTaking && CurrentNode != nullptr) {
    SteerInput = TrafficDriveRules::SteerToward(
        GetTransform().InverseTransformPoint(CurrentNode->Position()), MaxSteerAngle);
  }
  RpcRemoteVehicleMove(currentTorque_, SteerInput);
}

void Vehicle_Traffic_OverTake::Waypoints() {
  if (CurrentNode == nullptr) {
    return;
  }
  // A node it has gone by, a lane or two to the side after a swerve, counts as reached too:
  // chasing it would turn the vehicle round on the road.
  const glm::vec3 relative = GetTransform().InverseTransformPoint(CurrentNode->Position());
  if (glm::distance(GetTransform().Position(), CurrentNode->Position()) >= kNodeReach &&
      !TrafficDriveRules::Passed(relative, kPassedReach)) {
    return;
  }
  Transform* next = TrafficSight::NextNode(*CurrentNode, GetEngine().GetRandom());
  if (next != nullptr) {
    CurrentNode = next;
    return;
  }
  // Nowhere to drive on: stop where it is rather than circle the last node, and leave the road.
  Log::For("traffic")->warn("{}: node {} leads nowhere; the vehicle stops and leaves the road",
                            Object().Path(), CurrentNode->Object().Name());
  // From here FixedUpdate returns at once, so Drive can't overwrite the zero torque and the brakes
  // set below.
  roadEnded_ = true;
  RpcRemoteVehicleMove(0.0f, 0.0f);
  for (PhysicsWheel* wheel : PhysicsWheels) {
    if (wheel != nullptr) {
      wheel->brakeTorque = MaxTorque;
    }
  }
  Invoke("LeaveRoad", 2.0f, [this] { Object().SetActive(false); });
}

void Vehicle_Traffic_OverTake::Righting(float deltaTime) {
  Transform& t = GetTransform();
  const float roll = TrafficDriveRules::RollAngle(t.Rotation());
  if (TrafficDriveRules::Righting(resetTime, roll, deltaTime)) {
    t.SetRotation(TrafficDriveRules::Upright(t.Rotation()));
    t.SetPosition(t.Position() + glm::vec3(0.0f, kRightingLift, 0.0f));
  }
}

void Vehicle_Traffic_OverTake::RpcRemoteVehicleMove(float torque, float steer) {
  // Reversing flips only the drive torque; the steering angle keeps its sign.
  const float applied = Reversing ? -torque : torque;
  for (int i : {2, 3}) {
    if (PhysicsWheels[static_cast<std::size_t>(i)] != nullptr) {
      PhysicsWheels[static_cast<std::size_t>(i)]->motorTorque = applied;
    }
  }
  for (int i : {0, 1}) {
    if (PhysicsWheels[static_cast<std::size_t>(i)] != nullptr) {
      PhysicsWheels[static_cast<std::size_t>(i)]->steerAngle = steer;
    }
  }
}

// The speed cap and Reversing last for the same wait; clearing Reversing lets Sense start another
// spell.
Routine Vehicle_Traffic_OverTake::SlowDownVehicle(float SlowDownTime) {
  MaxSpeed = 5.0f;
  co_await WaitForSeconds(SlowDownTime);
  isSlowingDown = false;
  Reversing = false;
  MaxSpeed = 30.0f;
}

} // namespace citybus
