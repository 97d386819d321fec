#include "traffic/Bike_TrafficHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "traffic/TrafficDriveRules.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficSight.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Traffic_SpawnPoint.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace citybus {

void Bike_TrafficHandler::Start() {
  if (UsedSpawnPoint != nullptr) {
    if (const auto* spawn = UsedSpawnPoint->GetComponent<Traffic_SpawnPoint>()) {
      CurrentNode = spawn->FirstNode;
    }
  }
  // The bike takes its next node this far out, so it asks for the way before that.
  giveWay_.Join(Object(), kHalfLength, kStopReach + 1.5f, &GetEngine().GetRandom());
}

void Bike_TrafficHandler::OnDisable() {
  giveWay_.Leave();
}

void Bike_TrafficHandler::FixedUpdate() {
  if (roadEnded_) {
    return;
  }
  Sense();
  // The player's bus, as the pool knows it: no lane is changed in front of it or into it.
  const Transform* player =
      TrafficPool::Instance != nullptr ? TrafficPool::Instance->Player : nullptr;
  const RigidBody* bus = player != nullptr ? player->Object().GetComponent<RigidBody>() : nullptr;
  giveWayOrder_ = giveWay_.Step(GetTransform(), CurrentNode, CurrentSpeed, false, false,
                                GameClock().Time(), GameClock().FixedDeltaTime(), player,
                                bus != nullptr ? bus->Velocity() : glm::vec3(0.0f));
  Drive();
  GiveWayBrake();
  Waypoints();
}

void Bike_TrafficHandler::GiveWayBrake() {
  if (isBraking) {
    giveWayBraking_ = false; // the stop routine has the brakes
    return;
  }
  const bool brake = giveWayOrder_ == GiveWay::Order::Brake;
  if (brake != giveWayBraking_) {
    RpcRemoteStopVehicle(brake ? MaxTorque : 0.0f, brake);
    giveWayBraking_ = brake;
  }
}

Transform* Bike_TrafficHandler::NextNode() {
  Transform* next = giveWay_.TakeDrawn(*CurrentNode);
  if (next == nullptr) {
    next = TrafficSight::NextNode(*CurrentNode, GetEngine().GetRandom());
  }
  if (next != nullptr) {
    giveWay_.Entered(*CurrentNode, *next);
  }
  return next;
}

void Bike_TrafficHandler::Sense() {
  BrakeDistance = 5.0f;
  PhysicsWorld* physics = GetEngine().Services().physics;
  if (physics == nullptr) {
    return;
  }
  for (const Transform* sensor : {FrontMiddleSensor, FrontLeftSensor, FrontRightSensor}) {
    if (sensor == nullptr) {
      continue;
    }
    const auto hit = physics->Raycast(sensor->Position(), sensor->Forward(), SensorLength,
                                      TrafficLayers::kRayMask, true);
    if (!hit || hit->object == nullptr || !TrafficSight::IsVehicle(*hit->object, false)) {
      continue;
    }
    // Through a junction, as a car does: only what stands in its way holds it up.
    if (giveWay_.Inside() && (Vehicle_TrafficHandler::WaitingAside(*hit->object) ||
                              TrafficSight::OffTheWay(hit->point, GetTransform().Position(),
                                                      CurrentNode, kWayReach, kWayRoom))) {
      continue;
    }
    isSlowingDown = true;
    StartCoroutine(SlowDownVehicle(1.0f));
    if (glm::distance(hit->point, sensor->Position()) < BrakeDistance && !isBraking) {
      isBraking = true;
      StartCoroutine(StopVehicle(1.0f, false));
    }
  }
}

void Bike_TrafficHandler::Drive() {
  if (PhysicsWheels[2] != nullptr) {
    CurrentSpeed = TrafficDriveRules::WheelSpeed(PhysicsWheels[2]->radius, PhysicsWheels[2]->Rpm());
  }
  const bool giving =
      giveWayOrder_ == GiveWay::Order::Coast || giveWayOrder_ == GiveWay::Order::Brake;
  currentTorque_ =
      (MaxSpeed > CurrentSpeed && !isBraking && !isSlowingDown && !giving) ? MaxTorque : 0.0f;
  float steer = 0.0f;
  if (CurrentNode != nullptr) {
    steer = TrafficDriveRules::SteerToward(
        GetTransform().InverseTransformPoint(CurrentNode->Position()), MaxSteerAngle);
  }
  RpcRemoteVehicleMove(currentTorque_, steer);
}

void Bike_TrafficHandler::Waypoints() {
  if (CurrentNode == nullptr || isBraking) {
    return;
  }
  // Within reach of its node, and free to go on; or gone by it while it crept up to a wait (a
  // bike steering for a node behind it rides on straight away from it, and never turns).
  const bool near = glm::distance(GetTransform().Position(), CurrentNode->Position()) < kStopReach;
  const bool passed = TrafficDriveRules::Passed(
      GetTransform().InverseTransformPoint(CurrentNode->Position()), kPassReach);
  if (!passed && (!near || giveWayOrder_ != GiveWay::Order::Go)) {
    return;
  }
  const auto* node = CurrentNode->Object().GetComponent<Traffic_Node>();
  if (node != nullptr && node->Stop) {
    isBraking = true;
    StartCoroutine(StopVehicle(5.0f, true));
    return;
  }
  Transform* next = NextNode();
  if (next == nullptr) {
    EndOfRoad();
    return;
  }
  CurrentNode = next;
}

void Bike_TrafficHandler::EndOfRoad() {
  // Nowhere to ride on: stop where it is rather than circle the last node, and leave the road.
  Log::For("traffic")->warn("{}: node {} leads nowhere; the bike stops and leaves the road",
                            Object().Path(),
                            CurrentNode != nullptr ? CurrentNode->Object().Name() : "(none)");
  roadEnded_ = true;
  RpcRemoteVehicleMove(0.0f, 0.0f);
  RpcRemoteStopVehicle(MaxTorque, true);
  Invoke("LeaveRoad", 2.0f, [this] { Object().SetActive(false); });
}

void Bike_TrafficHandler::RpcRemoteVehicleMove(float torque, float steer) {
  for (int i : {2, 3}) {
    if (PhysicsWheels[static_cast<std::size_t>(i)] != nullptr) {
      PhysicsWheels[static_cast<std::size_t>(i)]->motorTorque = torque;
    }
  }
  for (int i : {0, 1}) {
    if (PhysicsWheels[static_cast<std::size_t>(i)] != nullptr) {
      PhysicsWheels[static_cast<std::size_t>(i)]->steerAngle = steer;
    }
  }
}

void Bike_TrafficHandler::RpcRemoteStopVehicle(float brakeTorque, bool BackLight) {
  for (PhysicsWheel* wheel : PhysicsWheels) {
    if (wheel != nullptr) {
      wheel->brakeTorque = brakeTorque;
    }
  }
  for (SceneObject* light : BackLights) {
    if (light != nullptr) {
      light->SetActive(BackLight);
    }
  }
}

Routine Bike_TrafficHandler::SlowDownVehicle(float SlowDownTime) {
  MaxSpeed = 5.0f;
  co_await WaitForSeconds(SlowDownTime);
  isSlowingDown = false;
  MaxSpeed = kSlowedMaxSpeed;
}

Routine Bike_TrafficHandler::StopVehicle(float WaitTime, bool SetNextNode) {
  currentBrakeTorque_ = MaxTorque;
  RpcRemoteStopVehicle(currentBrakeTorque_, true);
  co_await WaitForSeconds(WaitTime);
  // At a junction's stop the bike also waits for its way through.
  while (SetNextNode && giveWayOrder_ != GiveWay::Order::Go) {
    co_await NextFrame();
  }
  if (SetNextNode && CurrentNode != nullptr) {
    Transform* next = NextNode();
    if (next == nullptr) {
      EndOfRoad();
      co_return;
    }
    CurrentNode = next;
  }
  isBraking = false;
  currentBrakeTorque_ = 0.0f;
  RpcRemoteStopVehicle(0.0f, false);
}

} // namespace citybus
