#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus {

// Where people stand and step at one zebra: its zone is a box whose local x runs across the
// road from kerb to kerb and whose local z runs along the street, the stripes' length.
struct CrossingLayout {
  // The city's pavements stand this far above the road.
  static constexpr float kPavementHeight = 0.15f;
  // How far back from the kerb's edge people wait.
  static constexpr float kWaitBack = 0.55f;
  static constexpr int kLanes = 4; // places side by side along the stripes

  glm::vec3 centre{0.0f}; // the zone's middle at road level
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float roadWidth = 7.0f; // kerb to kerb
  float stripeLength = 3.6f;
  // Where the junction's corners round the kerb away from the road: the rounding's radius at
  // each side (0 for a straight kerb) and how far along local +z the cross street's kerb line
  // lies from the zone's middle.
  std::array<float, 2> kerbRadius{0.0f, 0.0f};
  float cornerAhead = 0.0f;

  // Side 0 is the kerb at local -x, side 1 the one at +x.
  glm::vec3 WaitingSpot(int side, int lane) const;
  // Where the zebra meets the kerb at the road's level.
  glm::vec3 KerbEdge(int side, int lane) const;
  // The way a walker waiting at this side faces: across the road.
  glm::vec3 Across(int side) const;

private:
  glm::vec3 Local(float x, float y, float z) const;
  // How far from the middle across the road the kerb at a side stands, at local z.
  float KerbAt(int side, float z) const;
  float LaneOffset(int lane) const;
};

} // namespace citybus
