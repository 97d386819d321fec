#pragma once

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Meshes made in code, centred on the origin unless said otherwise. Closed shapes have outward
// normals; uvs run 0..1 across each face (or around and along a round shape).
class MeshBuilder {
public:
  static Mesh Box(const glm::vec3& size);
  // A box whose twelve edges are cut off at 45 degrees, `bevel` metres in from each face.
  static Mesh BevelledBox(const glm::vec3& size, float bevel);
  // Standing on its axis (y), with flat caps.
  static Mesh Cylinder(float radius, float height, int segments = 24);
  // Flat on y = 0 facing up, split into cells; uvs run 0..uvTiles so a texture can repeat.
  static Mesh Plane(const glm::vec2& size, const glm::ivec2& cells = {1, 1},
                    const glm::vec2& uvTiles = {1.0f, 1.0f});
  static Mesh Sphere(float radius, int segments = 24, int rings = 16);
  // Along y, `height` from end to end (at least 2 * radius); ringsPerEnd rings on each dome.
  static Mesh Capsule(float radius, float height, int segments = 24, int ringsPerEnd = 8);
  // A 2D profile (x to the right of travel, y up) swept along a 3D path, for kerbs and road
  // edges. Each profile segment faces to the left of its direction when looking along the path
  // (a profile running +x faces up). u runs 0..1 across the profile, v is path metres divided by
  // metresPerRepeat. Open at both ends.
  static Mesh Extrude(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path,
                      float metresPerRepeat = 1.0f);
};

} // namespace citybus
