#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

// Keeps a camera with the player's bus: behind and above it, looking at it (the follow view),
// or only at its position (the rig the orbit camera turns around).
class BusFollow : public Behaviour {
public:
  enum class Kind { Chase, Centre };

  Kind kind = Kind::Chase;
  float distance = 13.0f; // m behind the bus
  float height = 5.5f;    // m above the road
  float lookHeight = 2.0f;

  void LateUpdate() override;
};

} // namespace citybus
