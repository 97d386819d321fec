#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

class Transform;

// The holder of a driving camera: after every frame's updates it stands at the bus (plus
// `offset` up) and, when followYaw is set, turns after the bus's heading, so a camera below it
// in local space trails behind the bus and swings round bends smoothly.
class BusCameraRig : public Behaviour {
public:
  Transform* target = nullptr;
  glm::vec3 offset{0.0f};
  bool followYaw = true;
  // Fraction per second of the way to the bus's heading.
  float yawSpeed = 4.0f;

  void Start() override;
  void LateUpdate() override;

  // Puts the rig on the bus at once, heading included.
  void Snap();

private:
  float yaw_ = 0.0f;
};

} // namespace citybus
