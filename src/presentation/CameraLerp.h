#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class SimpleCarController;

// A follow camera that slides back along its local z as the bus speeds up: MaxDistance metres
// behind its rest place at the bus's top speed, following at LerpSpeed.
class CameraLerp : public Behaviour {
public:
  int MaxDistance = 3;
  int LerpSpeed = 2;
  // The bus followed; SimpleCarController::Instance when not set.
  SimpleCarController* car = nullptr;

  void Start() override;
  void Update() override;

  float RestZ() const { return z; }

private:
  const SimpleCarController* Bus() const;

  float z = 0.0f;
  int maxSpeed = 0;
  bool reported_ = false;
};

} // namespace citybus
