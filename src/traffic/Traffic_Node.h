#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace citybus {

// A waypoint of the lane network. Vehicles drive from node to node; after this one they go on
// to one of NextNodes, drawn at random. Bikes pause for a while at a Stop node.
class Traffic_Node : public Component {
public:
  std::vector<Transform*> NextNodes;
  bool Stop = false;
};

} // namespace citybus
