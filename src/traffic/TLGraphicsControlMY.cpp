/*
 * Keeps a head's flags and lamp objects in step along its chain of twins, and stores flicker
 * requests.
 */
#include "traffic/TLGraphicsControlMY.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace citybus {

void TLGraphicsControlMY::Switch(Flag flag, Lamp lamp, bool on) {
  TLGraphicsControlMY* head = this;
  while (head != nullptr && head->*flag != on) {
    head->*flag = on;
    if (SceneObject* object = head->*lamp; object != nullptr) {
      object->SetActive(on);
    }
    head = head->twoSided ? head->secondSide : nullptr;
  }
}

void TLGraphicsControlMY::FlickerGreen(float time, float rate) {
  // Set on this head alone, not on its twins; a second request overwrites the first.
  flickerGreen = true;
  flickerTime = time;
  flickerRate = rate;
  flickerCurrent = rate;
}

std::vector<TLGraphicsControlMY*> TLGraphicsControlMY::Sides() {
  std::vector<TLGraphicsControlMY*> sides;
  TLGraphicsControlMY* head = this;
  // Searching the list ends a loop of twins: A to B to A gives {A, B}.
  while (head != nullptr && std::find(sides.begin(), sides.end(), head) == sides.end()) {
    sides.push_back(head);
    head = head->twoSided ? head->secondSide : nullptr;
  }
  return sides;
}

} // namespace citybus
