#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <string>

namespace citybus {

class WorldInfo;

// The world viewer's free camera: W/A/S/D move (Shift faster, R/F up and down), dragging the
// mouse turns the view; named viewpoints of the world can be jumped to (a script's `view NAME`).
class WorldViewer : public Behaviour {
public:
  WorldInfo* world = nullptr;
  // Metres per second at walking pace; Shift runs at four times this.
  float speed = 25.0f;

  // Puts the camera on the viewpoint; false when the world has none of that name.
  bool JumpTo(const std::string& name);
  // Puts the camera at a point looking along yaw and pitch (degrees; positive pitch looks down).
  void Place(const glm::vec3& position, float yaw, float pitch);
  void Update() override;

  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }

private:
  void Apply();
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

} // namespace citybus
