#pragma once

#include <glm/glm.hpp>

namespace citybus {

class Collider;

// Where a grounded wheel touches, and what the tyre does there (from the last step).
struct WheelHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forwardDir{0.0f};
  glm::vec3 sidewaysDir{0.0f};
  float force = 0.0f;        // suspension load, N
  float forwardSlip = 0.0f;  // tread speed minus ground speed along forwardDir, m/s
  float sidewaysSlip = 0.0f; // sideways sliding speed, m/s
};

} // namespace citybus
