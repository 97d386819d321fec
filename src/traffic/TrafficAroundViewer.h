#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Where no bus drives into the spawn triggers (the world viewer), the triggers near the viewer
// are passed in its direction every few seconds, so traffic keeps coming round it.
class TrafficAroundViewer : public Behaviour {
public:
  static constexpr float kPeriod = 3.0f; // seconds between passes
  static constexpr float kReach = 60.0f; // metres to the triggers passed

  Transform* viewer = nullptr;

  void Start() override;

private:
  void Pass();
};

} // namespace citybus
