#pragma once

#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

namespace citybus {

// A light at its object's position that fades to nothing at `range` metres: a street lamp, a
// signal lamp, a headlight. The RenderWorld lights each view with the nearest few.
class LocalLight : public RenderComponent {
public:
  ~LocalLight() override;

  glm::vec3 colour{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;

  // A cone along the transform's forward, or light all round.
  virtual bool IsSpot() const = 0;
  // The full cone angle in degrees (360 for light all round).
  virtual float ConeAngle() const = 0;

  glm::vec3 Position() const;
  glm::vec3 Direction() const;

protected:
  void Join(RenderWorld& world) override;
  void Leave(RenderWorld& world) override;
};

} // namespace citybus
