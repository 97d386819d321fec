#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Drops its camera to YMin (local height) inside a tunnel and back to 0 outside. Each tunnel
// has a "TunnelIn" trigger volume at either end; entering one flips inside and outside. Its
// object must receive trigger events (a trigger collider on a kinematic body).
class TunnelCamSettings : public Behaviour {
public:
  static constexpr const char* kTunnelTag = "TunnelIn";

  float YMin = -1.1f;
  float Y = 0.0f;
  int MoveSpeed = 1;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  bool IsEnter() const { return isEnter; }

private:
  bool isEnter = false;
};

} // namespace citybus
