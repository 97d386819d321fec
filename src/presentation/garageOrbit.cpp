/*
 * Each late update turns touches into turning speeds, speeds into angles, and angles plus an eased
 * distance into the camera's local pose. Drags only add to the speeds, which are applied before
 * they decay, so the view keeps turning once the finger lifts. Start resets the angles and the
 * wanted distance, and OnDisable stores them in the preferences.
 */
#include "presentation/garageOrbit.h"

#include "boot/SavedKeys.h"
#include "driving/GamePlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/SteeringWheel.h"
#include "presentation/PinchZoom.h"

#include <algorithm>

namespace citybus {
namespace {

// Limiting the fraction makes a long frame land on the target instead of overshooting it.
float Towards(float from, float to, float fraction) {
  return from + (to - from) * std::clamp(fraction, 0.0f, 1.0f);
}

} // namespace

// With limits of -20 and 80, 370 wraps to 10, where clamping alone would give 80.
float garageOrbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) {
    angle += 360.0f;
  }
  if (angle > 360.0f) {
    angle -= 360.0f;
  }
  return std::clamp(angle, min, max);
}

bool garageOrbit::DriverControlsInUse() {
  const GamePlay* play = GamePlay::instance;
  if (play == nullptr) {
    return false; // no drive: nothing is steered or pressed
  }
  return play->Accelerate || (play->steeringWheel != nullptr && play->steeringWheel->IsHeld());
}

void garageOrbit::Start() {
  tDistance = kStartDistance;
  rotationYAxis = 0.0f;
  rotationXAxis = kStartPitch;
}

void garageOrbit::TakeDrag() {
  const Input* input = GetEngine().Services().input;
  if (input == nullptr || input->Touches().size() != 1 || DriverControlsInUse()) {
    return;
  }
  const Touch& touch = input->Touches().front();
  if (touch.phase == TouchPhase::Moved) {
    velocityX += touch.deltaPosition.x * kDragDegreesPerPixel;
    velocityY += touch.deltaPosition.y * kDragDegreesPerPixel;
  }
}

void garageOrbit::LateUpdate() {
  // A destroyed target is no target: its transform only waits for the scene to unload.
  if (!enorbit || target == nullptr || target->Object().IsDead()) {
    return;
  }
  TakeDrag();
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  const glm::quat rotation = Transform::FromEuler({rotationXAxis, rotationYAxis, 0.0f});

  const float pinch = touchZoom != nullptr ? touchZoom->touchWhell : 0.0f;
  tDistance = std::clamp(tDistance - pinch * kZoomMetresPerPixel, distanceMin, distanceMax);
  const float dt = GameClock().DeltaTime();
  // At 0.02 s a frame the fraction is 0.1, so 10 heading for 12 becomes 10.2.
  distance = Towards(distance, tDistance, dt * kZoomEasing);

  Transform& camera = GetTransform();
  camera.localRotation = rotation;
  // Backing off along the view's own z axis keeps the parent's origin on that axis at any angle.
  camera.localPosition = rotation * glm::vec3(0.0f, 0.0f, -distance);

  velocityX = Towards(velocityX, 0.0f, dt * smoothTime);
  velocityY = Towards(velocityY, 0.0f, dt * smoothTime);
}

void garageOrbit::OnDisable() {
  PreferenceStore* prefs = GetEngine().Services().prefs;
  if (prefs == nullptr) {
    return;
  }
  PreferenceStore::Transaction view(*prefs);
  prefs->SetFloat(SavedKeys::rotationYAxis, rotationYAxis);
  prefs->SetFloat(SavedKeys::rotationXAxis, rotationXAxis);
  // The wanted distance is saved, not the eased one, so a zoom cut short keeps its end value.
  prefs->SetFloat(SavedKeys::distance, tDistance);
}

} // namespace citybus
