#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// An upright box on the ground seen from above (x, z): its middle, its size across its own x
// and z, and its yaw in degrees (its x along (cos, -sin), its z along (sin, cos)).
struct GroundBox {
  glm::vec2 centre{0.0f};
  glm::vec2 size{0.0f};
  float yaw = 0.0f;
  // A point of the box, s and t from -0.5 to 0.5 across its x and z.
  glm::vec2 At(float s, float t) const;
};

// The pavement at one corner of a junction, where the kerb lines of the two streets cross. Where
// both streets go on past the junction, cars turn round the corner: its kerb is an arc of
// `radius` round a centre `radius` beyond both kerb lines, tangent to the two straight kerbs, so
// the carriageway follows the turns. Elsewhere (radius 0) the corner is square.
// Points are on the ground, x and z; `out` (each component +1 or -1) is the way the corner's
// pavement lies from the kerb lines' crossing.
class KerbCorner {
public:
  // Pieces of the kerb's quarter arc.
  static constexpr int kArcSteps = 12;
  // How deep into the paving the boxes along the kerb's chords reach.
  static constexpr float kChordDepth = 2.0f;

  // How far a kerb rounded by `radius` stands back from its straight line, `along` metres from
  // the other street's kerb line (0 from `radius` on, and for a square corner).
  static float SetBack(float radius, float along);

  KerbCorner(glm::vec2 kerb, glm::vec2 out, float pavementWidth, float radius);

  bool Rounded() const { return radius_ > 0.0f; }
  float Radius() const { return radius_; }
  glm::vec2 Kerb() const { return kerb_; }
  // How far from the kerb lines' crossing along each kerb the corner's piece reaches: the
  // straight pavements start there.
  float Reach() const;
  // The rounded kerb from the z-running street's kerb round to the x-running street's.
  std::vector<glm::vec2> Arc() const;
  // The paving's outline; its first point sees every other, so it fans from there.
  std::vector<glm::vec2> Paving() const;
  // The road the rounding leaves between the kerb lines and the arc, fanning from the kerb
  // lines' crossing (empty where the corner is square).
  std::vector<glm::vec2> Road() const;
  // The ground under that road, from the kerb lines' crossing out to the arc's ends.
  GroundBox RoadBase() const { return WorldBox({0.0f, 0.0f}, glm::vec2(radius_)); }
  // Within the paving's outline, its edges within `slack` included.
  bool OnPaving(glm::vec2 p, float slack = 1e-3f) const;
  // Boxes that carry the paving in the physics, every one within its outline.
  std::vector<GroundBox> Solids() const;

private:
  glm::vec2 Local(glm::vec2 p) const { return (p - kerb_) * out_; }
  glm::vec2 World(glm::vec2 q) const { return kerb_ + q * out_; }
  GroundBox WorldBox(glm::vec2 min, glm::vec2 max) const;
  // The box whose outer side runs from a to b (local), reaching `depth` in towards the kerb's
  // centre.
  GroundBox ChordBox(glm::vec2 a, glm::vec2 b, float depth) const;
  bool BoxOnPaving(const GroundBox& box) const;

  glm::vec2 kerb_;
  glm::vec2 out_;
  float pavementWidth_;
  float radius_;
};

} // namespace citybus
