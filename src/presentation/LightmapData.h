#pragma once

#include "platform/render/Texture.h"

#include <memory>

namespace citybus {

// One entry of the scene's lightmap list: the colour lightmap a renderer's lightmap index picks.
struct LightmapData {
  std::shared_ptr<Texture> lightmapColor;
};

} // namespace citybus
