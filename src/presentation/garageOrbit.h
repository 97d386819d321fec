#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class PinchZoom;
class Transform;

// A touch-driven orbit camera on the camera's own object. The orbit centre is the origin of the
// camera's parent: the camera only sets its local rotation and local position. A one-finger
// drag turns the view, a pinch (read from touchZoom) moves it closer or farther, and the motion
// coasts to rest. While the driver is steering with the on-screen wheel or holding the
// accelerator, touches are left to the driving controls.
class garageOrbit : public Behaviour {
public:
  // Degrees of turn per pixel of drag, added to the turning speed.
  static constexpr float kDragDegreesPerPixel = 0.01f;
  // Metres of target distance per pixel of pinch.
  static constexpr float kZoomMetresPerPixel = 0.05f;
  // How fast the distance eases towards its target, per second.
  static constexpr float kZoomEasing = 5.0f;
  static constexpr float kStartDistance = 10.0f;
  static constexpr float kStartPitch = 20.0f;

  // The object looked at; the orbit runs only while it is set.
  Transform* target = nullptr;
  float distance = kStartDistance;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float distanceMin = 0.5f;
  float distanceMax = 15.0f;
  // How fast the turning speed dies away, per second.
  float smoothTime = 2.0f;
  PinchZoom* touchZoom = nullptr;
  bool enorbit = true;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  // Wraps an angle once into [-360, 360], then limits it to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The on-screen wheel is held or the accelerator is pressed in the current drive.
  static bool DriverControlsInUse();

  float RotationYAxis() const { return rotationYAxis; }
  float RotationXAxis() const { return rotationXAxis; }
  float TargetDistance() const { return tDistance; }
  float VelocityX() const { return velocityX; }
  float VelocityY() const { return velocityY; }

private:
  void TakeDrag();

  float rotationYAxis = 0.0f;
  float rotationXAxis = kStartPitch;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float tDistance = 15.0f;
};

} // namespace citybus
