#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Label;
class SimpleCarController;

// The cruise's speed read-out: the bus's speed as the driving display shows it, refreshed a few
// times a second.
class CruiseReadout : public Behaviour {
public:
  static constexpr int kRefreshFrames = 10;

  SimpleCarController* car = nullptr;
  Label* speed = nullptr;

  void Update() override;

private:
  int frames_ = 0;
};

} // namespace citybus
