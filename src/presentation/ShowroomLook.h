#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderWorld.h"

#include <glm/glm.hpp>

namespace citybus {

// The scene-wide light of an indoor display: ambient colour, sky and fog, written into the
// drawing's RenderWorld whenever the display comes into the world (its scene opens or it is
// shown again). Another scene's look replaces it when that scene sets its own.
class ShowroomLook : public Component {
public:
  glm::vec3 ambientColour{0.3f};
  Sky sky;
  Fog fog;

  // Writes the look into the world (nothing without one).
  void ApplyTo(RenderWorld* world) const;

protected:
  void OnEnterWorld() override;
};

} // namespace citybus
