#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class PreferenceStore;

// Which paints a player has and which one each bus wears. Colour c is the c-th paint of a
// bus's list in data/garage.json, the same number on every bus; a bus's first paint is free,
// any other opens with the colour reward ("ColorUnlocked_" + c), and then opens on every bus.
// A bus wears the paint recorded in "Bus_" + n + "_Color_".
class GaragePaint {
public:
  static bool Unlocked(const PreferenceStore& prefs, int colour);
  // The colour index bus wears: the recorded one when it is one of the bus's paints and open,
  // else its first (a recorded value outside the list is logged).
  static int WornIndex(const PreferenceStore& prefs, int bus, const std::vector<glm::vec3>& paints);
  // The colour itself; paints must not be empty.
  static glm::vec3 Worn(const PreferenceStore& prefs, int bus,
                        const std::vector<glm::vec3>& paints);
};

} // namespace citybus
