#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus {
class Transform;
}

namespace citybus::bullet {

struct RigidPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The matrix from `from`'s local space into `ancestor`'s local space, made of the local matrices
// in between; identity when they are the same transform. `ancestor` must be above `from`.
glm::mat4 RelativeMatrix(const Transform& from, const Transform& ancestor);

// Splits an affine matrix into a rigid pose and a per-axis scale (never negative: a mirrored
// axis is folded into the rotation, which boxes do not mind).
void Decompose(const glm::mat4& m, RigidPose& pose, glm::vec3& scale);

bool Finite(const glm::mat4& m);

} // namespace citybus::bullet
