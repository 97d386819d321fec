#pragma once

#include "platform/core/Behaviour.h"

#include <functional>

namespace citybus {

class Animator;
class PathMover;
class Transform;

// On every walker: which way it walks (into the bus or out to the station), its path mover and
// what its arrival does. The route binds the two events to this walker's own arrivals.
class Bus_Passenger_Helper : public Behaviour {
public:
  bool isPickup = true;
  PathMover* mover = nullptr; // found on the walker when it is first needed
  // The bus a boarding walker rides in once seated.
  Transform* bus = nullptr;
  std::function<void()> ReachedInBus_event;
  std::function<void()> ReachedInStation_event;

  // One callback entry per waypoint of the current path; the end the walker walks to reports
  // its arrival. Done as soon as the path is given, so even the shortest walk is counted.
  void SetUp();
  // Off it goes: "Walk" at speed 1.4 along the path (backwards for a leaving walker).
  void Walk();
  void ReachedInBus();
  void ReachedStation();

  PathMover& Mover();
  Animator* Figure();

private:
  bool arrived_ = false;
};

} // namespace citybus
