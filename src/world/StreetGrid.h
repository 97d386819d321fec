#pragma once

#include "world/CityMap.h"
#include "world/KerbCorner.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace citybus {

// An axis-aligned rectangle on the ground: x from min.x to max.x, z from min.y to max.y.
struct GroundRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool Overlaps(const GroundRect& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  glm::vec2 Size() const { return max - min; }
};

// The part of a street between two neighbouring cross streets, where it has lanes of its own.
struct StreetSegment {
  int street = 0;
  // Index along the street: segment k runs from its cross street k to k + 1.
  int index = 0;
  int fromCross = 0;
  int toCross = 0;
  // Along the street's axis: where its lanes start and end (the stop lines).
  float start = 0.0f;
  float end = 0.0f;
  bool tunnel = false;
};

// Where two streets cross.
struct Junction {
  int xStreet = 0;
  int zStreet = 0;
  glm::vec2 centre{0.0f};
  // Half sizes of the area without lanes, along x and z.
  glm::vec2 halfSize{0.0f};
  SignalControl control = SignalControl::None;
};

// The geometry of the city's street grid: every street spans the whole grid, every crossing is
// a junction, and the blocks lie between.
class StreetGrid {
public:
  // Space between a cross street's carriageway and the stop line: a zebra fits there.
  static constexpr float kJunctionMargin = 6.0f;

  explicit StreetGrid(const CityMap& map);

  const CityMap& Map() const { return *map_; }
  const std::vector<int>& XStreets() const { return xStreets_; }
  const std::vector<int>& ZStreets() const { return zStreets_; }
  const std::vector<Junction>& Junctions() const { return junctions_; }
  const std::vector<StreetSegment>& Segments() const { return segments_; }

  const Street& StreetAt(int street) const {
    return map_->streets[static_cast<std::size_t>(street)];
  }
  float HalfWidth(int street) const;
  // The cross streets of a street in order along its axis.
  const std::vector<int>& CrossStreets(int street) const;
  // The grid's outer edges along each street's axis.
  float GridStart(int street) const;
  float GridEnd(int street) const;

  int JunctionIndex(int xStreet, int zStreet) const;
  const Junction& JunctionOf(int streetA, int streetB) const;
  // The segment of a street that holds `along` between its stop lines, if any.
  const StreetSegment* SegmentAt(int street, float along) const;
  const StreetSegment& Segment(int street, int index) const;

  // Travel direction along the street's axis (+1 or -1) as a world vector.
  glm::vec3 Heading(int street, int direction) const;
  // The centre of a lane (1 = kerb lane) at a place along the street, on the road surface.
  glm::vec3 LanePoint(int street, int direction, int lane, float along) const;
  // Yaw in degrees of travel along a street.
  float Yaw(int street, int direction) const;
  // Lateral offset of the kerb on the right of travel, from the centre line.
  glm::vec3 KerbPoint(int street, int direction, float along) const;

  // The pavement corner of a junction on the side `out` (+1 or -1 in x and z) of its centre:
  // rounded where both streets go on past the junction that way, square where the grid ends.
  KerbCorner Corner(const Junction& junction, glm::vec2 out) const;
  // The corner of the junction where `street` meets `cross`, `way` (+1 or -1) along the street
  // from it and on its `side` (+1 right of its axis, -1 left).
  KerbCorner CornerBeside(int street, int cross, float way, float side) const;
  // The radius of a rounded corner's kerb: round the centre of the right turns there.
  float CornerRadius() const;

  // Carriageway rectangles of every street (junction areas included) and the pavements.
  std::vector<GroundRect> RoadRects() const;
  // Inside the pavements of a block.
  GroundRect BlockRect(BlockRef block) const;
  int Columns() const { return static_cast<int>(zStreets_.size()) - 1; }
  int Rows() const { return static_cast<int>(xStreets_.size()) - 1; }

  // Point on the ground for a position along a street and a lateral offset to the right of +axis.
  glm::vec3 StreetPoint(int street, float along, float rightOfAxis) const;

private:
  const CityMap* map_;
  std::vector<int> xStreets_;
  std::vector<int> zStreets_;
  std::vector<Junction> junctions_;
  std::vector<StreetSegment> segments_;
  // Per street: first segment index in segments_.
  std::vector<int> firstSegment_;
};

} // namespace citybus
