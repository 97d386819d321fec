#pragma once

#include "platform/core/Component.h"

namespace citybus {

// Marks a signalised junction's shape: a T junction (three approaches) or a standard crossroads
// (four).
class LightManager : public Component {
public:
  bool TCrossroad = false;
  bool standardCrossroad = false;
};

} // namespace citybus
