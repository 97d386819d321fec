#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderWorld.h"

#include <array>

namespace citybus {

// The fog of each look, for the drive to switch on (some levels are foggy) or off. The colour
// and distances follow the weather the look was installed for.
class LookFog : public Component {
public:
  // Day, night, snow.
  std::array<Fog, 3> fogs;
  // Whether the scene opens in fog (until the drive says otherwise).
  bool fogOnAtStart = false;

  // The drive's weather's fog on or off, from now on.
  void SetFog(bool on);
  // Which of `fogs` the drive's weather uses: night 1, day 0, anything else snow.
  static int LookFor(int weather);

protected:
  // A scene starts clear unless told otherwise; the drive switches the fog for its level.
  void OnEnterWorld() override { SetFog(fogOnAtStart); }
};

} // namespace citybus
