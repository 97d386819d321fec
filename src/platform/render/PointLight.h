#pragma once

#include "platform/render/LocalLight.h"

namespace citybus {

// Light all round from one point: a street lamp, a lit sign.
class PointLight : public LocalLight {
public:
  bool IsSpot() const override { return false; }
  float ConeAngle() const override { return 360.0f; }
};

} // namespace citybus
