#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

// A development aid with no effect on play: the half-transparent red box a scene editor shows
// while the object is selected, `length` in size at the object's position plus PositionOffset.
// The game has no editor; Box() gives the box to whatever debug view wants to draw it.
class Draw_Gizmos : public Behaviour {
public:
  static constexpr glm::vec4 kColour{1.0f, 0.0f, 0.0f, 0.5f};

  glm::vec3 length{1.0f};
  glm::vec3 PositionOffset{0.0f};

  struct GizmoBox {
    glm::vec3 centre;
    glm::vec3 size;
    glm::vec4 colour;
  };
  GizmoBox Box() const;
};

} // namespace citybus
