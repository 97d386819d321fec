#pragma once

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus {

// The cross-section and ends of a bus body.
struct ShellShape {
  float width = 2.5f;
  float bottom = 0.35f; // m above the road
  float top = 3.45f;
  float rear = -6.0f; // z of the rear face
  float front = 6.0f; // z of the front face
  float bottomRadius = 0.08f;
  float topRadius = 0.3f;  // the roof's side edges
  float crown = 0.06f;     // how much the middle of the roof stands above its edges
  float endRadius = 0.35f; // plan-view rounding of the front and rear corners, and the roof's
  bool roundFront = true;  // ends; an end that meets a bellows stays square
  bool roundRear = true;
};

// The shapes a bus is made of, as plain meshes in the bus's own space (x right, y up from the
// road, z forward). Closed shapes face outwards; panels face one way only, so glass seen from
// inside the bus lets the view through.
class BusMeshes {
public:
  // A rounded body: a rounded-rectangle section with a crowned roof, lofted along z with its
  // ends rounded in plan and over the roof, closed by flat end faces.
  static Mesh Shell(const ShellShape& shape);
  // A flat rectangle at `centre`, spanning ±halfRight and ±halfUp, seen only from the side where
  // a viewer has halfRight to their right and halfUp above (in this left-handed world that is
  // along cross(halfUp, halfRight)). uv (0, 0) at -right -up, (1, 1) at +right +up.
  static Mesh Panel(glm::vec3 centre, glm::vec3 halfRight, glm::vec3 halfUp);
  // The dark well of a wheel arch on the bus's side: a half disc of `radius` over a rectangle
  // reaching `drop` below its centre, in the z-y plane, facing +x (or -x).
  static Mesh ArchWell(float radius, float drop, bool facingRight, int segments = 16);
  // A ring around the y axis: a steering wheel's rim.
  static Mesh Torus(float radius, float thickness, int segments = 32, int sides = 8);
  // A round bar from a to b.
  static Mesh Bar(glm::vec3 a, glm::vec3 b, float radius, int segments = 10);
  // A box with bevelled edges at `centre`, turned by `rotation`.
  static Mesh Block(glm::vec3 centre, glm::vec3 size, float bevel = 0.02f,
                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Adds b's triangles to a (into a's one submesh).
  static void Add(Mesh& a, const Mesh& b);
};

} // namespace citybus
