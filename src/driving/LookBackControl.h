#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Button;
class GamePlay;
class HoodCam;
class SceneObject;

// The interior view's look back down the cabin. While the interior view shows and the bus is
// driven, the LOOK BACK control appears; holding it, the B key or a controller's right stick
// pressed in turns the driver round to face the seats (HoodCam::lookBack). Let go, or leave the
// interior view, and the gaze goes back to the road.
class LookBackControl : public Behaviour {
public:
  static constexpr const char* kName = "LookBack";
  Button* button = nullptr;

  // The control on the driving display (hidden until the interior view shows), and this
  // behaviour on holder.
  static LookBackControl& Build(SceneObject& holder, SceneObject& hud);

  void Update() override;
  void OnDisable() override;

private:
  static HoodCam* Camera(const GamePlay& game);
  bool Held() const;

  HoodCam* turned_ = nullptr;
};

} // namespace citybus
