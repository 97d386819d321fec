#pragma once

#include "platform/render/Mesh.h"

namespace citybus {

// Gives a batched mesh lightmap uvs of its own: every quad (four vertices drawn as two
// triangles, as WorldMesh makes them) becomes a chart at its true proportions, packed in shelves
// into the unit square with a margin round each, so no two surfaces share lightmap texels.
// Triangles that are not quads (posts, crowns, columns) share one small chart of constant light.
class LightmapAtlas {
public:
  // Margin round each chart, in metres of the surface.
  static constexpr float kMargin = 0.25f;

  static void Unwrap(Mesh& mesh);
};

} // namespace citybus
