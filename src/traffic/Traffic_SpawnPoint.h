#pragma once

#include "platform/core/Component.h"

namespace citybus {

// Where the pool may put a car: the object's pose, and the node the car drives to first.
class Traffic_SpawnPoint : public Component {
public:
  Transform* FirstNode = nullptr;
};

} // namespace citybus
