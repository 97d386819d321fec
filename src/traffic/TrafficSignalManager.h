#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class TLGraphicsControlMY;
class TrafficSignal;

// Lets one approach ("line") of a junction go at a time: each line in turn gets kLineSeconds of
// green while every other line is red. Index i of every list belongs to line i; the scene starts
// every line closed.
class TrafficSignalManager : public Behaviour {
public:
  static constexpr float kLineSeconds = 10.0f;

  // No bus-facing signals and no lamps: only SignalsForTraffic switch.
  bool OnlyforTraffic = false;
  std::vector<TrafficSignal*> Signals;
  std::vector<TrafficSignal*> SignalsForTraffic;
  std::vector<TLGraphicsControlMY*> TrafficSignalLights;

  void Start() override;
  // Opens the line drawn for the first frame.
  void Begin(int drawnTurn);
  // Closes the open line and opens the next one.
  void ActivateNextLine();

  int Turn() const { return turn; }
  // Whether the lists can run: at least one line, and bus signals and lamps for every line.
  bool CanRun() const;

private:
  void SetLine(bool red);

  int turn = 0;
};

} // namespace citybus
