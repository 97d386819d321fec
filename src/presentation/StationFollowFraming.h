#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

class BusCameraRig;

// The follow view at a station stop: right behind the bus it would see only the bus's back, so
// while it stands in for the station camera it eases out to the door side, up and nearer,
// turned in towards the door, and the pavement with the passengers walking to the door comes
// into sight.
// After the stop it eases back behind the bus. On the follow camera, below its rig.
class StationFollowFraming : public Behaviour {
public:
  BusCameraRig* rig = nullptr;
  float side = 3.4f;      // metres out to the door side (the bus's right)
  float rise = 1.8f;      // metres up
  float closer = 4.0f;    // metres nearer the bus
  float turn = -9.0f;     // degrees of yaw back towards the bus
  float tilt = 5.0f;      // degrees more pitch down
  float easeSpeed = 2.0f; // fraction of the way per second

  void Start() override;
  void Update() override;

  // 0 behind the bus, 1 out at the door side.
  float Blend() const { return blend_; }

private:
  static bool Wanted();
  void Apply();

  float blend_ = 0.0f;
  float restPitch_ = 0.0f;
  glm::vec3 restOffset_{0.0f};
};

} // namespace citybus
