#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Vehicle_TrafficHandler;

// A trigger round a car that has just been put back on the road: another traffic vehicle inside
// it means the car spawned into it, and the car goes back to the pool.
class AISafetyCollider : public Behaviour {
public:
  Vehicle_TrafficHandler* parent = nullptr;

  void OnTriggerEnter(Collider& other) override;
};

} // namespace citybus
