#pragma once

#include "platform/core/Component.h"

#include <string>

namespace citybus {

// On a street sign: the street it names and the speed limit it shows, km/h.
class StreetSign : public Component {
public:
  std::string street;
  int speedLimit = 50;
};

} // namespace citybus
