#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

// On the bus's overtake trigger: a traffic vehicle that leaves it behind the bus, travelling
// the same way, has been overtaken.
class OverTakeCounter : public Behaviour {
public:
  void OnTriggerExit(Collider& other) override;

  // Whether a vehicle leaving the trigger at a position, facing a way, was overtaken by a bus
  // at busPosition facing busForward.
  static bool Overtaken(const glm::vec3& busPosition, const glm::vec3& busForward,
                        const glm::vec3& vehiclePosition, const glm::vec3& vehicleForward);
};

} // namespace citybus
