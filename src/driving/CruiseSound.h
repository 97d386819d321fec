#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// The cruise has no level flow to start its sounds: the outside set, the engine and the
// ambience go on with its first frame.
class CruiseSound : public Behaviour {
public:
  void Start() override;
};

} // namespace citybus
