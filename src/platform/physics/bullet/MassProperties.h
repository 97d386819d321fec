#pragma once

#include <LinearMath/btTransform.h>
#include <optional>
#include <vector>

namespace citybus::bullet {

// A solid box of a body, placed in the body object's frame.
struct BoxPart {
  btTransform pose;
  btVector3 halfExtents;
};

struct MassProperties {
  btTransform comFrame; // from the object's frame to the centre of mass and principal axes
  btVector3 inertia;    // about the principal axes, kg·m²
};

// The boxes share the mass by volume. The centre of mass is `centerOfMass` when given, else the
// volume-weighted middle of the boxes; the inertia is taken about that point. Without volume the
// body is a ball of half a metre radius.
MassProperties ComputeMassProperties(const std::vector<BoxPart>& parts, float mass,
                                     const std::optional<btVector3>& centerOfMass);

} // namespace citybus::bullet
