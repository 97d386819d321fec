#pragma once

#include "platform/core/Component.h"
#include "world/CityMap.h"

#include <array>
#include <vector>

namespace citybus {

class SceneObject;
class TrafficSignal;

// One approach of a signalised junction: the bus-facing and traffic-facing triggers at its
// stop line and the car head over it; the pedestrian heads and the crossing zone of its zebra.
struct SignalLine {
  TrafficSignal* signal = nullptr;
  TrafficSignal* signalForTraffic = nullptr;
  // Lamp objects are the head's children "<head>_red", "<head>_yellow", "<head>_green".
  SceneObject* carHead = nullptr;
  std::vector<SceneObject*> pedestrianHeads;
  SceneObject* crossing = nullptr;
  // The kerb's rounding at the crossing's two ends (0 at its local -x, 0 where square) and how
  // far along its local +z, from its middle, the cross street's kerb line lies.
  std::array<float, 2> crossingKerbRadius{0.0f, 0.0f};
  float crossingCornerAhead = 0.0f;
  // Approaches along x streets are the forward flow, along z streets the left-right flow.
  bool forwardFlow = true;
};

// On each signalised junction: how its signals are run (one line at a time, or a crossroads
// with pedestrian phases) and its lines in order. Everything starts red.
class SignalJunctionSite : public Component {
public:
  SignalControl control = SignalControl::LineRotation;
  std::vector<SignalLine> lines;
};

} // namespace citybus
