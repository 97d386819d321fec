#pragma once

#include "platform/core/Component.h"

namespace citybus {

// A waypoint marker the map maker sees in the editor; the game draws nothing for it.
class npcWaypointScript : public Component {
public:
  float gizmoRadius = 0.3f;
};

} // namespace citybus
