#pragma once

#include "platform/core/Component.h"

namespace citybus {

// On a signal trigger: whether its line is closed. The trigger's up axis points against the
// traffic it holds.
class TrafficSignal : public Component {
public:
  bool IsRed = false;
};

} // namespace citybus
