#pragma once

namespace citybus {

// A wheel's suspension. Travel runs from 0 (fully extended) to the suspension distance D (fully
// compressed); the spring pushes with `spring` N/m beyond its neutral point at targetPosition * D
// and never pulls. Raising targetPosition lowers the body at that wheel.
struct SuspensionSpring {
  float spring = 35000.0f; // N/m
  float damper = 4500.0f;  // N·s/m
  float targetPosition = 0.5f;
};

} // namespace citybus
