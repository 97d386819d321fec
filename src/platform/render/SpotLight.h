#pragma once

#include "platform/render/LocalLight.h"

namespace citybus {

// A cone of light along the transform's forward, soft at its rim: a headlight.
class SpotLight : public LocalLight {
public:
  // The full cone angle, degrees.
  float spotAngle = 45.0f;

  bool IsSpot() const override { return true; }
  float ConeAngle() const override { return spotAngle; }
};

} // namespace citybus
