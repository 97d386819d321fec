/*
 * Cycles a junction with a single index, turn, which names the open line. Start draws the first
 * line and schedules ActivateNextLine, and both change signals through SetLine, which switches
 * everything belonging to the current line together. SetLine indexes the lists unchecked, so
 * Start, Begin and ActivateNextLine each test CanRun first.
 */
#include "traffic/TrafficSignalManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"

namespace citybus {
namespace {

void SetRed(TrafficSignal* signal, bool red) {
  // List entries may be null; such a line still takes its turn.
  if (signal != nullptr) {
    signal->IsRed = red;
  }
}

} // namespace

bool TrafficSignalManager::CanRun() const {
  const std::size_t lines = SignalsForTraffic.size();
  return lines > 0 &&
         (OnlyforTraffic || (Signals.size() >= lines && TrafficSignalLights.size() >= lines));
}

void TrafficSignalManager::Start() {
  if (!CanRun()) {
    // Rotating would reach past the end of a list: the junction keeps what the scene set.
    Log::For("traffic")->error("{}: TrafficSignalManager needs at least one traffic signal, and "
                               "a bus signal and a lamp for each ({} traffic, {} bus, {} lamps); "
                               "its signals do not cycle",
                               Object().Path(), SignalsForTraffic.size(), Signals.size(),
                               TrafficSignalLights.size());
    SetEnabled(false);
    return;
  }
  const int lines = static_cast<int>(SignalsForTraffic.size());
  Begin(GetEngine().GetRandom().Range(0, lines));
  InvokeRepeating("ActivateNextLine", kLineSeconds, kLineSeconds, [this] { ActivateNextLine(); });
}

void TrafficSignalManager::Begin(int drawnTurn) {
  if (!CanRun()) {
    return;
  }
  const int lines = static_cast<int>(SignalsForTraffic.size());
  // The second modulo brings a negative draw into range: with 3 lines, -1 becomes 2 and 4 becomes
  // 1.
  turn = ((drawnTurn % lines) + lines) % lines;
  SetLine(false);
}

void TrafficSignalManager::ActivateNextLine() {
  if (!CanRun()) {
    return;
  }
  // The old line closes before turn moves, because SetLine acts on whichever line turn names. With
  // 3 lines, turn 2 is followed by 0.
  SetLine(true);
  turn = turn + 1 >= static_cast<int>(SignalsForTraffic.size()) ? 0 : turn + 1;
  SetLine(false);
}

void TrafficSignalManager::SetLine(bool red) {
  const auto line = static_cast<std::size_t>(turn);
  if (!OnlyforTraffic) {
    SetRed(Signals[line], red);
  }
  SetRed(SignalsForTraffic[line], red);
  if (OnlyforTraffic || TrafficSignalLights[line] == nullptr) {
    return;
  }
  TLGraphicsControlMY& lamp = *TrafficSignalLights[line];
  if (red) {
    lamp.DisableGreen();
    lamp.EnableRed();
  } else {
    lamp.EnableGreen();
    lamp.DisableRed();
  }
}

} // namespace citybus
