#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class TLGraphicsControlMY;
class TrafficSignal;

// At a crossroads the lamps lead and the stop-line triggers follow: a line is closed to the bus
// and to traffic alike unless its car head shows green (a flickering green still lets cars go;
// yellow and red and yellow hold them).
class SignalLampLink : public Behaviour {
public:
  struct Line {
    TLGraphicsControlMY* lamp = nullptr;
    TrafficSignal* signal = nullptr;
    TrafficSignal* signalForTraffic = nullptr;
  };
  std::vector<Line> lines;

  void LateUpdate() override { Apply(); }
  void Apply();
};

} // namespace citybus
