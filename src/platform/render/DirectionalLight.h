#pragma once

#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

namespace citybus {

// The sun (or the moon): parallel light travelling along its transform's forward. One is used;
// should a second join, the first keeps shining.
class DirectionalLight : public RenderComponent {
public:
  ~DirectionalLight() override;

  glm::vec3 colour{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  bool shadows = true;

  // The way the light travels, world space, unit length.
  glm::vec3 Direction() const;

protected:
  void Join(RenderWorld& world) override;
  void Leave(RenderWorld& world) override;
};

} // namespace citybus
