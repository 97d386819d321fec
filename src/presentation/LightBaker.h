#pragma once

#include "platform/render/Bitmap.h"
#include "presentation/LightBakeInput.h"

#include <array>
#include <vector>

namespace citybus {

// The baked light of the three looks: for day, night and snow, one bitmap per lightmap index.
struct BakedLightmaps {
  std::array<std::vector<Bitmap>, 3> looks;
};

// Bakes lightmaps from plain data: sky occlusion against the boxes (all three looks; under a
// roof the sky is hidden and the road dark), plus, for a look that asks for them, the pools
// under street lamps and the light spilling from lit windows and shop fronts. Lamps under a
// roof, as a tunnel's, light the road beneath them in every look. Texels no triangle covers take
// their neighbours' light, so bilinear filtering at a chart's edge does not bleed black in.
class LightBaker {
public:
  // Raised whenever the output for the same input changes, so old cached bakes are not used.
  static constexpr int kVersion = 3;

  // Throws std::invalid_argument on input that cannot be baked (no lightmap, a surface on a
  // lightmap outside the count, lists that disagree).
  static BakedLightmaps Bake(const LightBakeInput& input, int threads = 0);
};

} // namespace citybus
