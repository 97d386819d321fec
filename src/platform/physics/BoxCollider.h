#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace citybus {

// A box of `size` centred on `center`, both in its object's space.
class BoxCollider : public Collider {
public:
  BoxCollider() = default;
  explicit BoxCollider(const glm::vec3& boxSize, const glm::vec3& boxCenter = glm::vec3(0.0f),
                       bool trigger = false)
      : size(boxSize), center(boxCenter) {
    isTrigger = trigger;
  }

  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};

  ColliderShape Shape() const override { return {ShapeKind::Box, center, size}; }
};

} // namespace citybus
