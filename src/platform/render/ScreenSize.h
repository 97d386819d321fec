#pragma once

#include "platform/render/Bounds.h"

#include <glm/glm.hpp>

namespace citybus {

// How big a box looks on screen, in pixels across: the sphere around it, seen from `eye` by a
// perspective camera of `fieldOfView` degrees (vertical) over `heightPixels`. Measured from the
// sphere's nearest point, so it never comes out smaller than the box really shows. An empty box
// is nothing on screen; an eye inside the sphere sees it fill the picture.
float ScreenPixelsAcross(const Bounds& bounds, const glm::vec3& eye, float fieldOfView,
                         int heightPixels);
// The same for a thing `size` metres across at `distance` metres from the eye; as big as the
// picture when it is nearer than its own size.
float PixelsAcrossAt(float size, float distance, float fieldOfView, int heightPixels);

} // namespace citybus
