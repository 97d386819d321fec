#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class SimpleCarController;

// The interior camera: its gaze turns into the bend with the steering input, up to |YMinLimit|
// degrees to the left and |YMaxLimit| to the right, easing there at lerpSpeed.
class HoodCam : public Behaviour {
public:
  int lerpSpeed = 10;
  float YMinLimit = -25.0f;
  float YMaxLimit = 25.0f;
  // The bus whose steering is followed; SimpleCarController::Instance when not set.
  SimpleCarController* car = nullptr;

  void Start() override;
  void Update() override;

  float Rotation() const { return rotation; }

private:
  float rotation = 0.0f;
  float InitialRotation = 0.0f;
};

} // namespace citybus
