/*
 * Builds relative matrices by walking up the transform tree and splits matrices into position,
 * rotation and scale for Bullet, whose poses carry no scale.
 */
#include "platform/physics/bullet/PoseMath.h"

#include "platform/core/Transform.h"

#include <cmath>

namespace citybus::bullet {

glm::mat4 RelativeMatrix(const Transform& from, const Transform& ancestor) {
  glm::mat4 m(1.0f);
  for (const Transform* t = &from; t != nullptr && t != &ancestor; t = t->Parent()) {
    // Each parent goes on the left, so the innermost transform is applied to a point first.
    m = t->LocalMatrix() * m;
  }
  return m;
}

void Decompose(const glm::mat4& m, RigidPose& pose, glm::vec3& scale) {
  glm::mat3 basis(m);
  for (int i = 0; i < 3; ++i) {
    scale[i] = glm::length(basis[i]);
    basis[i] = scale[i] > 1e-12f ? basis[i] / scale[i] : glm::vec3(0.0f);
  }
  if (scale.x <= 1e-12f || scale.y <= 1e-12f || scale.z <= 1e-12f) {
    basis = glm::mat3(1.0f); // a flattened object keeps no usable orientation
  } else if (glm::determinant(basis) < 0.0f) {
    // The quaternion conversion needs a proper rotation. A scale of (-2, 1, 1) gives lengths (2,
    // 1, 1) and a first axis of (-1, 0, 0); negating it yields the identity.
    basis[0] = -basis[0];
  }
  pose.rotation = glm::normalize(glm::quat_cast(basis));
  pose.position = glm::vec3(m[3]);
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) {
        return false;
      }
    }
  }
  return true;
}

} // namespace citybus::bullet
