#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class PhysicsWorld;
class Scene;

// Drops its camera to YMin (local height) inside a tunnel and back to 0 outside. Each tunnel
// has a "TunnelIn" trigger volume at either end; entering one flips inside and outside. Its
// object must receive trigger events (a trigger collider on a kinematic body).
class TunnelCamSettings : public Behaviour {
public:
  static constexpr const char* kTunnelTag = "TunnelIn";
  // The camera's probe and the tunnels' volumes each have a layer of their own, and the probe
  // meets nothing but the tunnels: no station, signal or spawn volume hears the camera pass.
  static constexpr int kProbeLayer = 20;
  static constexpr int kTunnelLayer = 21;

  // Puts every active "TunnelIn" volume of the scene on the tunnel layer and keeps the probe
  // layer apart from every other layer.
  static void SeparateLayers(Scene& scene, PhysicsWorld* physics);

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
