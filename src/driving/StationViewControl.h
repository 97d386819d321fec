#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Button;
class SceneObject;

// The camera control of a station stop: the driving display is away while passengers get on
// and off, so this one shows in its place (bottom right) and switches, as the C key and a
// controller's Y do, between the station camera and the follow view.
class StationViewControl : public Behaviour {
public:
  static constexpr const char* kName = "StationCamera";
  Button* button = nullptr;

  // The control on the canvas (hidden until a stop), and this behaviour on holder.
  static StationViewControl& Build(SceneObject& holder, SceneObject& canvas);

  void Update() override;
};

} // namespace citybus
