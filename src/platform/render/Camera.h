#pragma once

#include "platform/render/Ray.h"
#include "platform/render/RenderComponent.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace citybus {

// A perspective view from its object's transform, looking along the transform's forward (+z)
// with its up (+y) at the top of the screen.
//
// Cameras draw from low to high depth; the first clears the screen and draws the sky, each later
// one clears only depth and draws over what is there (alwaysDrawSky gives it its own sky, for a
// mirror in its own part of the screen). The highest-depth enabled camera is the main camera.
class Camera : public RenderComponent {
public:
  ~Camera() override;

  bool enabled = true;
  // Vertical, in degrees.
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;
  // The part of the screen it draws on: x, y (from the lower left), width, height, as fractions.
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  // Bit n set: objects on layer n are drawn.
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  bool alwaysDrawSky = false;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // x, y, width, height in pixels of a screen of this size.
  glm::ivec4 PixelRect(glm::ivec2 screen) const;
  glm::mat4 ViewProjection(glm::ivec2 screen) const;

  // Pixels from the screen's lower-left corner; z is the distance in front of the camera
  // (negative: behind it, and x, y then mean nothing).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const;
  // From the near plane through the pixel (from the lower left) into the scene.
  Ray ScreenPointToRay(const glm::vec2& pixel, glm::ivec2 screen) const;

protected:
  void Join(RenderWorld& world) override;
  void Leave(RenderWorld& world) override;
};

} // namespace citybus
