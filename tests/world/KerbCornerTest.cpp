/*
 * Checks the rounded kerb at street corners: its collision boxes, its outline and area, and where
 * the city's grid uses it. Most tests run over a table of corners that mixes the four directions
 * with different pavement widths and radii. The last one builds the real street grid and compares
 * each junction corner with the blocks around it.
 */
#include "world/KerbCorner.h"

#include "world/CityMap.h"
#include "world/PolygonArea.h"
#include "world/StreetGrid.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace citybus {
namespace {

using testing::PolygonArea;

// One corner to build. The signs in out point from the kerb corner towards the block; a radius of
// 0 means the corner stays square.
struct CornerCase {
  const char* name;
  glm::vec2 out;
  float pavement;
  float radius;
};

const CornerCase kCorners[] = {
    {"rounded round the turns, south-west", {-1, -1}, 4.5f, 6.0f},
    {"rounded round the turns, south-east", {1, -1}, 4.5f, 6.0f},
    {"rounded round the turns, north-west", {-1, 1}, 4.5f, 6.0f},
    {"rounded round the turns, north-east", {1, 1}, 4.5f, 6.0f},
    {"rounded within the pavement's square", {1, -1}, 4.5f, 4.5f},
    {"a pavement wider than the radius", {-1, 1}, 8.0f, 6.0f},
    {"a narrow pavement", {1, 1}, 2.5f, 6.0f},
    {"square where the grid ends", {-1, 1}, 4.5f, 0.0f},
};

// The point where the two straight kerb lines would cross. It lies away from the origin, so code
// that forgets to add the position fails.
const glm::vec2 kKerb{-343.5f, -7.0f};

// Measures the point along the box's own two axes and compares with half its size. At a yaw of 90
// degrees those axes are (0, -1) and (1, 0), so size.x then spans the second coordinate. The small
// slack admits points on the edge.
bool InBox(const GroundBox& box, glm::vec2 p) {
  const float y = glm::radians(box.yaw);
  const glm::vec2 d = p - box.centre;
  const float s = glm::dot(d, glm::vec2(std::cos(y), -std::sin(y)));
  const float t = glm::dot(d, glm::vec2(std::sin(y), std::cos(y)));
  return std::abs(s) <= box.size.x / 2 + 1e-4f && std::abs(t) <= box.size.y / 2 + 1e-4f;
}

TEST(KerbCornerTest, ItsSolidsStayOnThePavingAndCarryItUpToTheKerb) {
  for (const CornerCase& c : kCorners) {
    SCOPED_TRACE(c.name);
    const KerbCorner corner(kKerb, c.out, c.pavement, c.radius);
    const std::vector<GroundBox> solids = corner.Solids();
    ASSERT_FALSE(solids.empty());
    for (const GroundBox& box : solids) {
      for (int i = 0; i <= 24; ++i) {
        for (int j = 0; j <= 24; ++j) {
          // Samples a 25 by 25 grid over the box, with fractions from -0.5 to 0.5, so its edges
          // and corners are included.
          const glm::vec2 p = box.At(i / 24.0f - 0.5f, j / 24.0f - 0.5f);
          ASSERT_TRUE(corner.OnPaving(p))
              << "a collider pokes into the road at " << p.x << ", " << p.y;
        }
      }
    }
    // Every point of the paving a wheel's width in from the kerb is carried.
    const float reach = corner.Reach();
    // The centre of the rounding, one radius in from both kerb lines. For a radius of 6 m and out
    // (1, 1) that is (-337.5, -1).
    const glm::vec2 centre = kKerb + c.out * corner.Radius();
    for (float u = 0.05f; u < reach; u += 0.1f) {
      for (float v = 0.05f; v < reach; v += 0.1f) {
        const glm::vec2 p = kKerb + c.out * glm::vec2(u, v);
        // Straight-edged boxes cannot follow an arc exactly, so a strip of 0.25 m along the kerb
        // is exempt. On a rounded corner the strip is measured from the circle, on a square one
        // from the nearer kerb line.
        const bool nearKerb = corner.Rounded() ? glm::length(p - centre) > corner.Radius() - 0.25f
                                               : std::min(u, v) < 0.25f;
        if (!corner.OnPaving(p) || nearKerb) {
          continue;
        }
        bool carried = false;
        for (const GroundBox& box : solids) {
          carried |= InBox(box, p);
        }
        ASSERT_TRUE(carried) << "no collider under the paving at " << u << ", " << v;
      }
    }
  }
}

TEST(KerbCornerTest, TheArcMeetsTheStraightKerbsAndPavingAndRoadFillTheCorner) {
  for (const CornerCase& c : kCorners) {
    SCOPED_TRACE(c.name);
    const KerbCorner corner(kKerb, c.out, c.pavement, c.radius);
    // The expected area is the square of the reach less the block's square inside it. A reach of 6
    // m and a pavement of 4.5 m give 36 - 2.25 = 33.75 square metres, with 0.72 of tolerance for
    // the arc being drawn in straight steps.
    const float e = corner.Reach();
    const float p = c.pavement;
    // The corner's piece is the pavement's L within its reach: the paving and the road the
    // rounding gives back share it without a gap or an overlap.
    EXPECT_NEAR(PolygonArea(corner.Paving()) +
                    (corner.Rounded() ? PolygonArea(corner.Road()) : 0.0f),
                e * e - (e - p) * (e - p), 0.02f * e * e);
    if (!corner.Rounded()) {
      EXPECT_TRUE(corner.Road().empty());
      continue;
    }
    const std::vector<glm::vec2> arc = corner.Arc();
    // From the z-running street's kerb line, where the straight pavement starts, to the other.
    EXPECT_NEAR(glm::length(arc.front() - (kKerb + c.out * glm::vec2(0.0f, e))), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(arc.back() - (kKerb + c.out * glm::vec2(e, 0.0f))), 0.0f, 1e-3f);
    // Tangent to them: the first and last steps run along the straight kerbs.
    EXPECT_LT(std::abs(glm::normalize(arc[1] - arc[0]).x), 0.14f);
    // A unit step with less than 0.14 across the kerb is within about 8 degrees of it.
    EXPECT_LT(std::abs(glm::normalize(arc[arc.size() - 1] - arc[arc.size() - 2]).y), 0.14f);
    // The corner of the carriageway is road now, the block's corner still paving.
    EXPECT_FALSE(corner.OnPaving(kKerb + c.out * 0.5f));
    // On the diagonal a 6 m rounding starts about 2.49 m from the kerb corner. The point above is
    // 0.71 m out, so it is road; with the narrowest pavement, 2.5 m, this one is 3.39 m out, so it
    // is paving.
    EXPECT_TRUE(corner.OnPaving(kKerb + c.out * (p - 0.1f)));
  }
}

// The setback is r - sqrt(r² - (r - along)²) within the rounding: 3 m along a 6 m radius gives 6 -
// sqrt(27), about 0.80 m. Before the corner it stays at the full radius, and from one radius
// onwards it is 0.
TEST(KerbCornerTest, TheKerbStandsBackFromItsStraightLineAlongTheRounding) {
  struct Case {
    float radius;
    float along;
    float back;
  };
  const Case cases[] = {
      {6.0f, 6.0f, 0.0f},
      {6.0f, 9.0f, 0.0f},
      {6.0f, 0.0f, 6.0f},
      {6.0f, -1.0f, 6.0f},
      {6.0f, 3.0f, 6.0f - std::sqrt(27.0f)},
      {4.5f, 2.5f, 4.5f - std::sqrt(4.5f * 4.5f - 2.0f * 2.0f)},
      {0.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(KerbCorner::SetBack(c.radius, c.along), c.back, 1e-4f)
        << c.radius << " m, " << c.along << " m along";
  }
}

TEST(KerbCornerTest, TheCitysCornersAreRoundedWhereBothStreetsGoOn) {
  const CityMap map = CityMap::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  const StreetGrid grid(map);
  int rounded = 0;
  for (const Junction& junction : grid.Junctions()) {
    for (glm::vec2 out : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(1, 1)}) {
      const KerbCorner corner = grid.Corner(junction, out);
      // A turning corner has a block behind it; one on the grid's edge has none.
      const glm::vec2 behind = corner.Kerb() + out * (map.pavementWidth + 1.0f);
      bool block = false;
      for (int column = 0; column < grid.Columns(); ++column) {
        for (int row = 0; row < grid.Rows(); ++row) {
          const GroundRect rect = grid.BlockRect({column, row});
          // Strict comparisons keep a point on a block's edge from counting as inside.
          block |= behind.x > rect.min.x && behind.x < rect.max.x && behind.y > rect.min.y &&
                   behind.y < rect.max.y;
        }
      }
      EXPECT_EQ(corner.Rounded(), block) << junction.centre.x << ", " << junction.centre.y;
      rounded += corner.Rounded() ? 1 : 0;
      if (corner.Rounded()) {
        EXPECT_FLOAT_EQ(corner.Radius(), grid.CornerRadius());
      }
    }
  }
  // Each block has four corners and each is rounded once, so a grid of 6 by 6 blocks gives 144.
  EXPECT_EQ(rounded, 4 * grid.Columns() * grid.Rows());
}

} // namespace
} // namespace citybus
