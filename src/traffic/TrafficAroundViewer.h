#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Where no bus drives into the spawn triggers (the world viewer), the triggers round the viewer
// are passed every few seconds, each the way that fills the points nearest it, so traffic keeps
// coming round it.
class TrafficAroundViewer : public Behaviour {
public:
  static constexpr float kPeriod = 3.0f;  // seconds between passes
  static constexpr float kReach = 150.0f; // metres to the triggers passed
  // A way through a trigger is passed only when its points lie this near the viewer on average.
  static constexpr float kNear = 80.0f;

  Transform* viewer = nullptr;

  void Start() override;
  // One pass: the nearest ways through the triggers first, while free cars last.
  void Pass();

  // The mean distance of the points from `at` (no points: farther than anything).
  static float MeanDistance(const std::vector<Transform*>& points, const glm::vec3& at);
};

} // namespace citybus
