#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class SteeringWheel;

// The driving scene's controller. For now it carries the driver's control flags that the bus
// reads in every physics step; the level flow joins it with the driving scene.
class GamePlay : public Behaviour {
public:
  enum class GameControl { Paddle = 0, Steering = 1, Tilt = 2 };

  static inline GamePlay* instance = nullptr;

  float steerSense = 1.0f; // steering sensitivity, 0 to 1
  int TrafficDensity = 1;  // traffic level of the drive: 1 low, 2 medium, 3 high
  bool Accelerate = false;
  bool Brake = false;
  bool Left = false;
  bool Right = false;
  int Direction = 1; // 1 forward, -1 reverse
  GameControl AssignedControl = GameControl::Paddle;
  int camIndex = 0; // 0 orbit, 1 follow, 2 interior
  // The on-screen wheel of the steering-wheel scheme; its angle steers the bus.
  SteeringWheel* steeringWheel = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // The player's choice of steering scheme: 0 paddles, 1 the wheel, anything else tilt.
  void ChangeControls(int val);

private:
  int Control_Index = 0; // the scheme index to apply
};

} // namespace citybus
