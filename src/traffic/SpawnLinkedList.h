#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace citybus {

// On a spawn trigger: the spawn points to fill when the bus passes the trigger along its
// forward axis, and those for passing it the other way.
class SpawnLinkedList : public Component {
public:
  std::vector<Transform*> ForwardPoints;
  std::vector<Transform*> BackwardPoints;
};

} // namespace citybus
