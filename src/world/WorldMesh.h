#pragma once

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Pieces of the worlds' static geometry, made directly in world space. Flat faces get uvs from
// their world position, `tile` metres to a texture repeat (across, up), so neighbouring pieces
// continue each other's texture and a window grid starts at the ground.
class WorldMesh {
public:
  enum Faces : unsigned { kSides = 1, kTop = 2, kBottom = 4, kAll = 7 };

  // A box standing on its base: `base` is the middle of its bottom face, turned by yaw degrees.
  static void Box(Mesh& into, const glm::vec3& base, const glm::vec3& size, float yaw,
                  glm::vec2 tile, unsigned faces = kAll);
  // A flat rectangle facing up at base.y, `size` across (x) and along (z) before the yaw.
  static void Flat(Mesh& into, const glm::vec3& centre, glm::vec2 size, float yaw, glm::vec2 tile);
  // A flat polygon facing up at height y, fanned from its first point (which must see every
  // other); uvs from the world position like Flat.
  static void Fan(Mesh& into, const std::vector<glm::vec2>& outline, float y, glm::vec2 tile);
  // An upright band `height` tall standing on a bent line along the ground (x, z), facing the
  // outside of the bend; uvs along the line and up, `tile` metres to a repeat.
  static void Band(Mesh& into, const std::vector<glm::vec2>& line, float y, float height,
                   glm::vec2 tile);
  // Any mesh moved into the world by matrix (its own uvs kept).
  static void Placed(Mesh& into, const Mesh& piece, const glm::mat4& matrix);
  // Adds one quad a, b, c, d (counter-clockwise seen from the front) with uvs from the corners.
  static void Quad(Mesh& into, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   const glm::vec3& d, glm::vec2 uvSize = {1.0f, 1.0f});
  static glm::mat4 PoseMatrix(const glm::vec3& position, float yaw,
                              const glm::vec3& scale = glm::vec3(1.0f));
};

} // namespace citybus
