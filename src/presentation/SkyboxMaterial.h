#pragma once

#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"

#include <memory>

namespace citybus {

// What the sky of one look is made of: the gradient the renderer draws behind everything, and
// optionally a dome around the camera that paints over it (the night's moon and stars).
struct SkyboxMaterial {
  Sky gradient;
  // nullptr: no dome, the gradient shows.
  std::shared_ptr<Material> dome;
};

} // namespace citybus
