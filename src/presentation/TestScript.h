#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// A development aid: logs its object's first frame, enabling and disabling.
class TestScript : public Behaviour {
public:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

} // namespace citybus
