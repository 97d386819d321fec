/*
 * Turns the city map's streets into junctions, lane segments and ground positions. The constructor
 * sorts the streets by position, crosses every x street with every z street, and cuts each street
 * into segments between neighbouring crossings. The other methods only read those lists, and rely
 * on their order for index arithmetic. Positions along a street and sideways from it become world
 * coordinates through StreetPoint, which lane, kerb and corner lookups share, so the two street
 * axes are told apart in few places.
 */
#include "world/StreetGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace citybus {

// Only a pointer to the map is kept, so the map must outlive the grid and its street list must
// keep its order: streets are referred to by their index in it.
StreetGrid::StreetGrid(const CityMap& map) : map_(&map) {
  for (std::size_t i = 0; i < map.streets.size(); ++i) {
    (map.streets[i].runs == StreetAxis::X ? xStreets_ : zStreets_).push_back(static_cast<int>(i));
  }
  auto byPosition = [&map](int a, int b) {
    return map.streets[static_cast<std::size_t>(a)].at <
           map.streets[static_cast<std::size_t>(b)].at;
  };
  // Sorting has to come before junctions and segments are built. Neighbours in these lists are
  // neighbours on the ground, and the first and last entries are the grid's edges.
  std::sort(xStreets_.begin(), xStreets_.end(), byPosition);
  std::sort(zStreets_.begin(), zStreets_.end(), byPosition);
  // The x street is the outer loop and the z street the inner one; JunctionIndex computes its
  // result from this order, so the two must change together.
  for (int x : xStreets_) {
    for (int z : zStreets_) {
      Junction junction;
      junction.xStreet = x;
      junction.zStreet = z;
      // A z street's position is an x coordinate and an x street's is a z coordinate, hence the
      // swap; the half sizes swap in the same way.
      junction.centre = {StreetAt(z).at, StreetAt(x).at};
      junction.halfSize = {HalfWidth(z) + kJunctionMargin, HalfWidth(x) + kJunctionMargin};
      junctions_.push_back(junction);
    }
  }
  for (const JunctionData& data : map.junctions) {
    // The map may name the two streets in either order, so the one running along x is found first.
    const bool aIsX = StreetAt(data.streetA).runs == StreetAxis::X;
    const int x = aIsX ? data.streetA : data.streetB;
    const int z = aIsX ? data.streetB : data.streetA;
    junctions_[static_cast<std::size_t>(JunctionIndex(x, z))].control = data.control;
  }
  firstSegment_.assign(map.streets.size(), 0);
  for (std::size_t s = 0; s < map.streets.size(); ++s) {
    const int street = static_cast<int>(s);
    // Segments of one street are stored together, so this offset plus the index along the street
    // finds a segment directly.
    firstSegment_[s] = static_cast<int>(segments_.size());
    const std::vector<int>& cross = CrossStreets(street);
    // Written as k + 1 < size because size - 1 would wrap round for a street without cross
    // streets.
    for (std::size_t k = 0; k + 1 < cross.size(); ++k) {
      StreetSegment segment;
      segment.street = street;
      segment.index = static_cast<int>(k);
      segment.fromCross = cross[k];
      segment.toCross = cross[k + 1];
      // With a cross street at 100 that has two 3.5 m lanes each way, the segment starts at 100 +
      // 7 + 6 = 113.
      segment.start = StreetAt(cross[k]).at + HalfWidth(cross[k]) + kJunctionMargin;
      segment.end = StreetAt(cross[k + 1]).at - HalfWidth(cross[k + 1]) - kJunctionMargin;
      const TunnelData& t = map.tunnel;
      // The tunnel's two end streets may be given in either order.
      segment.tunnel = t.street == street &&
                       ((t.fromStreet == segment.fromCross && t.toStreet == segment.toCross) ||
                        (t.toStreet == segment.fromCross && t.fromStreet == segment.toCross));
      segments_.push_back(segment);
    }
  }
}

float StreetGrid::HalfWidth(int street) const {
  return static_cast<float>(StreetAt(street).lanesEachWay) * map_->laneWidth;
}

const std::vector<int>& StreetGrid::CrossStreets(int street) const {
  return StreetAt(street).runs == StreetAxis::X ? zStreets_ : xStreets_;
}

// Needs at least one cross street, as front() on an empty list is undefined; GridEnd has the same
// condition.
float StreetGrid::GridStart(int street) const {
  return StreetAt(CrossStreets(street).front()).at;
}
float StreetGrid::GridEnd(int street) const {
  return StreetAt(CrossStreets(street).back()).at;
}

// Row by row: with 4 z streets, the third x street and second z street give 2 * 4 + 1 = 9. The
// first argument must be an x street and the second a z street, since a street that is not found
// yields a wrong index.
int StreetGrid::JunctionIndex(int xStreet, int zStreet) const {
  const auto xi = std::find(xStreets_.begin(), xStreets_.end(), xStreet) - xStreets_.begin();
  const auto zi = std::find(zStreets_.begin(), zStreets_.end(), zStreet) - zStreets_.begin();
  return static_cast<int>(xi * static_cast<long>(zStreets_.size()) + zi);
}

const Junction& StreetGrid::JunctionOf(int streetA, int streetB) const {
  const bool aIsX = StreetAt(streetA).runs == StreetAxis::X;
  return junctions_[static_cast<std::size_t>(aIsX ? JunctionIndex(streetA, streetB)
                                                  : JunctionIndex(streetB, streetA))];
}

// Returns null inside a junction area or beyond the outermost stop lines. The pointer refers to
// the grid's own list, so it must not outlive the grid.
const StreetSegment* StreetGrid::SegmentAt(int street, float along) const {
  const int count = static_cast<int>(CrossStreets(street).size()) - 1;
  for (int k = 0; k < count; ++k) {
    const StreetSegment& segment = Segment(street, k);
    if (along >= segment.start && along <= segment.end) {
      return &segment;
    }
  }
  return nullptr;
}

const StreetSegment& StreetGrid::Segment(int street, int index) const {
  return segments_[static_cast<std::size_t>(firstSegment_[static_cast<std::size_t>(street)] +
                                            index)];
}

glm::vec3 StreetGrid::Heading(int street, int direction) const {
  const float d = static_cast<float>(direction);
  return StreetAt(street).runs == StreetAxis::X ? glm::vec3(d, 0.0f, 0.0f)
                                                : glm::vec3(0.0f, 0.0f, d);
}

// Yaw 0 faces +z and 90 faces +x, matching the vectors from Heading.
float StreetGrid::Yaw(int street, int direction) const {
  if (StreetAt(street).runs == StreetAxis::X) {
    return direction > 0 ? 90.0f : -90.0f;
  }
  return direction > 0 ? 0.0f : 180.0f;
}

glm::vec3 StreetGrid::StreetPoint(int street, float along, float rightOfAxis) const {
  const Street& s = StreetAt(street);
  // Right of +x is -z; right of +z is +x.
  return s.runs == StreetAxis::X ? glm::vec3(along, 0.0f, s.at - rightOfAxis)
                                 : glm::vec3(s.at + rightOfAxis, 0.0f, along);
}

glm::vec3 StreetGrid::LanePoint(int street, int direction, int lane, float along) const {
  // Lanes count from the kerb inwards: with two each way, lane 1 lies 1.5 lane widths from the
  // centre line and lane 2 lies 0.5. Multiplying by the direction puts oncoming lanes on the other
  // side.
  const float fromCentre =
      (static_cast<float>(StreetAt(street).lanesEachWay - lane) + 0.5f) * map_->laneWidth;
  return StreetPoint(street, along, fromCentre * static_cast<float>(direction));
}

glm::vec3 StreetGrid::KerbPoint(int street, int direction, float along) const {
  return StreetPoint(street, along, HalfWidth(street) * static_cast<float>(direction));
}

float StreetGrid::CornerRadius() const {
  // Never less than the pavement's width, so taking that width off the radius cannot go below
  // zero.
  return std::max(kJunctionMargin, map_->pavementWidth);
}

KerbCorner StreetGrid::Corner(const Junction& junction, glm::vec2 out) const {
  // A street runs on past the junction that way unless it crosses there for the first or last
  // time.
  auto goesOn = [this](int street, float at, float way) {
    const std::vector<int>& crosses = CrossStreets(street);
    return way > 0.0f ? at < StreetAt(crosses.back()).at : at > StreetAt(crosses.front()).at;
  };
  // Both streets must go on for a rounded corner; at the grid's edge one of them stops and the
  // radius is 0.
  const bool turns = goesOn(junction.xStreet, junction.centre.x, out.x) &&
                     goesOn(junction.zStreet, junction.centre.y, out.y);
  const glm::vec2 kerb =
      junction.centre + out * glm::vec2(HalfWidth(junction.zStreet), HalfWidth(junction.xStreet));
  return {kerb, out, map_->pavementWidth, turns ? CornerRadius() : 0.0f};
}

KerbCorner StreetGrid::CornerBeside(int street, int cross, float way, float side) const {
  // Subtracting the street's origin leaves just the direction. For an x street, way +1 and side +1
  // give (1, -1), as its right is -z; sign() also removes rounding left by the subtraction.
  const glm::vec3 d = StreetPoint(street, way, side) - StreetPoint(street, 0.0f, 0.0f);
  return Corner(JunctionOf(street, cross), glm::sign(glm::vec2(d.x, d.z)));
}

std::vector<GroundRect> StreetGrid::RoadRects() const {
  std::vector<GroundRect> rects;
  for (std::size_t s = 0; s < map_->streets.size(); ++s) {
    const int street = static_cast<int>(s);
    const float half = HalfWidth(street) + map_->pavementWidth;
    const float a =
        GridStart(street) - HalfWidth(CrossStreets(street).front()) - map_->pavementWidth;
    const float b = GridEnd(street) + HalfWidth(CrossStreets(street).back()) + map_->pavementWidth;
    const glm::vec3 p0 = StreetPoint(street, a, -half);
    const glm::vec3 p1 = StreetPoint(street, b, half);
    // The right side of an x street has the smaller z, so the two corners need sorting into min
    // and max.
    rects.push_back({{std::min(p0.x, p1.x), std::min(p0.z, p1.z)},
                     {std::max(p0.x, p1.x), std::max(p0.z, p1.z)}});
  }
  return rects;
}

// Column and row must be below Columns() and Rows(), because the next street in each list bounds
// the far side.
GroundRect StreetGrid::BlockRect(BlockRef block) const {
  const int west = zStreets_[static_cast<std::size_t>(block.column)];
  const int east = zStreets_[static_cast<std::size_t>(block.column + 1)];
  const int south = xStreets_[static_cast<std::size_t>(block.row)];
  const int north = xStreets_[static_cast<std::size_t>(block.row + 1)];
  const float p = map_->pavementWidth;
  return {{StreetAt(west).at + HalfWidth(west) + p, StreetAt(south).at + HalfWidth(south) + p},
          {StreetAt(east).at - HalfWidth(east) - p, StreetAt(north).at - HalfWidth(north) - p}};
}

} // namespace citybus
