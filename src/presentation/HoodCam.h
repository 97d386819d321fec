#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <optional>

namespace citybus {

class SimpleCarController;

// The interior camera: its gaze turns into the bend with the steering input, up to |YMinLimit|
// degrees to the left and |YMaxLimit| to the right, easing there at lerpSpeed.
// While lookBack is held the driver turns round: the gaze swings to face the rear, lookBackPitch
// degrees down, and the eye moves to lookBackEye (when set), so the passengers behind the driver
// come into view; let go, the gaze eases back to the road and the eye to the driver's seat.
class HoodCam : public Behaviour {
public:
  static constexpr float kLookBackYaw = 180.0f;

  int lerpSpeed = 10;
  float YMinLimit = -25.0f;
  float YMaxLimit = 25.0f;
  // The bus whose steering is followed; SimpleCarController::Instance when not set.
  SimpleCarController* car = nullptr;
  bool lookBack = false;
  float lookBackPitch = 8.0f;
  std::optional<glm::vec3> lookBackEye; // in the camera's parent's space

  void Start() override;
  void Update() override;

  float Rotation() const { return rotation; }
  glm::vec3 RestEye() const { return restEye_; }

private:
  glm::quat TargetRotation();
  float Fraction() const;

  float rotation = 0.0f;
  float InitialRotation = 0.0f;
  // The rest pose's pitch and roll: the gaze turns about the vertical only, and comes back to
  // them after a look back.
  float restPitch_ = 0.0f;
  float restRoll_ = 0.0f;
  glm::vec3 restEye_{0.0f};
};

} // namespace citybus
