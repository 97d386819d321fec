#pragma once

#include "platform/core/Component.h"
#include "world/SurfaceKind.h"

namespace citybus {

// On every static geometry object of a world: which surface kind its batch is.
class WorldSurface : public Component {
public:
  explicit WorldSurface(SurfaceKind surfaceKind) : kind(surfaceKind) {}
  SurfaceKind kind;
};

} // namespace citybus
