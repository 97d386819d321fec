#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// The count-down on a label that unlocks its sibling "Close" button: it shows 5 when enabled
// and counts down one at each CounterFunction; below 2 it hides itself and lets "Close" work.
class Counter : public Behaviour {
public:
  static constexpr const char* kStart = "5";

  void OnEnable() override;
  void OnDisable() override;

  void CounterFunction();
};

} // namespace citybus
