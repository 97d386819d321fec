/*
 * Copies each line's car green flag, inverted, into IsRed of up to two triggers; a line without a
 * lamp stays red.
 */
#include "traffic/SignalLampLink.h"

#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"

namespace citybus {

void SignalLampLink::Apply() {
  for (const Line& line : lines) {
    const bool red = line.lamp == nullptr || !line.lamp->greenOn;
    for (TrafficSignal* signal : {line.signal, line.signalForTraffic}) {
      if (signal != nullptr) {
        signal->IsRed = red;
      }
    }
  }
}

} // namespace citybus
