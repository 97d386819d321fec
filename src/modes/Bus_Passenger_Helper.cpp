/*
 * Walks one passenger along a path and reports the arrival once. SetUp must follow each new path:
 * it clears the arrival mark and hooks the event to the end the walker heads for, the last
 * waypoint when boarding and the first when leaving. Walk then starts the mover. ReachedInBus and
 * ReachedStation settle the figure and tell the route.
 */
#include "modes/Bus_Passenger_Helper.h"

#include "modes/MyPassengerSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace citybus {

// Looks the mover up once, adds one if the object has none, and keeps the pointer for later calls.
PathMover& Bus_Passenger_Helper::Mover() {
  if (mover == nullptr) {
    mover = Object().GetComponent<PathMover>();
  }
  if (mover == nullptr) {
    mover = &Object().AddComponent<PathMover>();
  }
  return *mover;
}

Animator* Bus_Passenger_Helper::Figure() {
  return Object().GetComponent<Animator>();
}

void Bus_Passenger_Helper::SetUp() {
  PathMover& path = Mover();
  arrived_ = false;
  path.waypointCallbacks.assign(path.WaypointCount(), {});
  if (path.WaypointCount() == 0) {
    return;
  }
  if (isPickup) {
    path.reverse = false;
    // The event is tested on arrival, not here, so it may be bound after SetUp.
    path.waypointCallbacks.back() = [this] {
      if (ReachedInBus_event) {
        ReachedInBus_event();
      }
    };
  } else {
    path.reverse = true;
    path.waypointCallbacks.front() = [this] {
      if (ReachedInStation_event) {
        ReachedInStation_event();
      }
    };
  }
}

void Bus_Passenger_Helper::Walk() {
  if (Animator* figure = Figure()) {
    figure->speed = MyPassengerSystem::kWalkAnimatorSpeed;
    figure->Play("Walk");
  }
  PathMover& path = Mover();
  path.speed = MyPassengerSystem::kWalkSpeed;
  // SetUp hooks no callback to an empty path, so the arrival method is called directly.
  if (path.WaypointCount() == 0) {
    // Nowhere to walk: it is where it was going already.
    isPickup ? ReachedInBus() : ReachedStation();
    return;
  }
  path.StartMoving();
}

void Bus_Passenger_Helper::ReachedInBus() {
  // A repeated arrival must not be counted twice by the route; only SetUp clears the mark.
  if (arrived_) {
    return;
  }
  arrived_ = true;
  Mover().StopMoving();
  if (bus != nullptr) {
    GetTransform().SetParent(bus, true);
    // Seated facing the way the bus drives.
    GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  if (Animator* figure = Figure()) {
    figure->speed = 1.0f;
    figure->Play("Sitting (1)");
  }
  if (MyPassengerSystem* route = MyPassengerSystem::Instance) {
    route->PassengerReached();
  }
}

void Bus_Passenger_Helper::ReachedStation() {
  if (arrived_) {
    return;
  }
  arrived_ = true;
  Mover().StopMoving();
  if (Animator* figure = Figure()) {
    figure->speed = 1.0f;
    figure->Play("Idle");
  }
  if (MyPassengerSystem* route = MyPassengerSystem::Instance) {
    route->PassengerReached();
  }
}

} // namespace citybus
