/*
 * Turns the camera's transform and lens settings into matrices, and converts between world points
 * and screen pixels. PixelRect comes first in each conversion, because the aspect ratio and the
 * pixel mapping both depend on the camera's own part of the screen.
 */
#include "platform/render/Camera.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {

// Leaves here because, once this body has ended, a virtual call from a base destructor no longer
// reaches Camera's Leave.
Camera::~Camera() {
  LeaveWorldNow();
}

// The pose holds position and rotation only, so a scaled object does not scale its view.
glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // The limits keep the projection invertible: near stays above zero and far beyond near, whatever
  // the fields hold.
  const float nearPlane = std::max(nearClip, 1e-4f);
  const float farPlane = std::max(farClip, nearPlane * 1.001f);
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

glm::ivec4 Camera::PixelRect(glm::ivec2 screen) const {
  const glm::vec4 v = glm::clamp(viewport, 0.0f, 1.0f);
  const int x = static_cast<int>(v.x * screen.x + 0.5f);
  const int y = static_cast<int>(v.y * screen.y + 0.5f);
  // Width is cut at the screen's edge but never below 1, so the aspect ratio cannot divide by
  // zero. With x and width both 0.5 on a 1281-pixel screen, x rounds to 641 and the width of 641
  // is cut to 640.
  const int w = std::max(1, std::min(static_cast<int>(v.z * screen.x + 0.5f), screen.x - x));
  const int h = std::max(1, std::min(static_cast<int>(v.w * screen.y + 0.5f), screen.y - y));
  return {x, y, w, h};
}

glm::mat4 Camera::ViewProjection(glm::ivec2 screen) const {
  const glm::ivec4 rect = PixelRect(screen);
  return ProjectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w)) * ViewMatrix();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const {
  const glm::ivec4 rect = PixelRect(screen);
  const glm::vec4 clip = ViewProjection(screen) * glm::vec4(world, 1.0f);
  // For this projection w is the depth along the view direction.
  const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, clip.w};
}

// Undoes WorldToScreenPoint's mapping: the pixel becomes -1..1 coordinates, which are unprojected
// at depth -1 (near plane) and 1 (far plane). Each result must be divided by its own w before the
// two are subtracted.
Ray Camera::ScreenPointToRay(const glm::vec2& pixel, glm::ivec2 screen) const {
  const glm::ivec4 rect = PixelRect(screen);
  const glm::vec2 ndc((pixel.x - rect.x) / rect.z * 2.0f - 1.0f,
                      (pixel.y - rect.y) / rect.w * 2.0f - 1.0f);
  const glm::mat4 inverse = glm::inverse(ViewProjection(screen));
  const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
  return Ray{from, glm::normalize(to - from)};
}

void Camera::Join(RenderWorld& world) {
  world.Add(*this);
}

void Camera::Leave(RenderWorld& world) {
  world.Remove(*this);
}

} // namespace citybus
