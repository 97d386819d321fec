#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class Transform;

// On a station object of the level's route: where its passengers wait, how they walk to the
// kerb, and what happens there. The station object starts inactive; the route wakes it.
class BusStop : public Behaviour {
public:
  // The waiting spots: the i-th passenger picked here waits at spot i.
  std::vector<Transform*> Positons;
  // Per spot, the walk from the spot to the kerb beside the bus's door.
  std::vector<std::vector<Transform*>> Paths;
  int ToPick = 0;
  int ToDrop = 0;
  bool isFuelStop = false;
  bool isLastStop = false; // not read: the last stop is the last of the level's list
};

} // namespace citybus
