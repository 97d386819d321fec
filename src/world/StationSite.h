#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace citybus {

// On a station object (placed at the perfect stop pose of the bus root): its id, its name, the
// waiting spots and, per spot, the walking path from the spot to the kerb beside the bus's door.
class StationSite : public Component {
public:
  std::string id;
  std::string name;
  std::vector<Transform*> spots;
  std::vector<std::vector<Transform*>> paths;
};

} // namespace citybus
