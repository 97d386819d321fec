/*
 * Works out a bus's paint from saved preferences; Worn relies on WornIndex giving a valid index
 * for a non-empty list.
 */
#include "menu/GaragePaint.h"

#include "boot/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace citybus {

bool GaragePaint::Unlocked(const PreferenceStore& prefs, int colour) {
  // Colour 0 needs no saved key, and a negative index is refused before a key is built from it.
  return colour == 0 || (colour > 0 && prefs.GetInt(SavedKeys::ColorUnlocked_(colour)) == 1);
}

int GaragePaint::WornIndex(const PreferenceStore& prefs, int bus,
                           const std::vector<glm::vec3>& paints) {
  const std::string key = SavedKeys::Bus_Color_(bus);
  if (!prefs.HasKey(key)) {
    return 0;
  }
  const int colour = prefs.GetInt(key);
  if (colour < 0 || colour >= static_cast<int>(paints.size())) {
    Log::For("menu")->warn("{} = {} is not one of bus {}'s {} paints; it wears its first", key,
                           colour, bus, paints.size());
    return 0;
  }
  // A recorded paint that is still locked shows as the first, without a log.
  return Unlocked(prefs, colour) ? colour : 0;
}

glm::vec3 GaragePaint::Worn(const PreferenceStore& prefs, int bus,
                            const std::vector<glm::vec3>& paints) {
  return paints[static_cast<std::size_t>(WornIndex(prefs, bus, paints))];
}

} // namespace citybus
