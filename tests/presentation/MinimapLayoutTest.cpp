/*
 * Checks the minimap's geometry on plain numbers, with no window or drawing. World points are
 * turned about the bus so that its heading points up, scaled to a square map whose origin is the
 * bottom-left corner, and cut at its border. The first two tests take the turning and the clipping
 * alone; the others run MinimapLayout::Make, which returns roads and route as separate clipped
 * pieces together with the bus and the target.
 */
#include "presentation/MinimapLayout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace citybus {
namespace {

constexpr float kSize = 200.0f;
// The range reaches from the bus to an edge, so the 200 pixel square spans 200 m.
constexpr float kRange = 100.0f; // one pixel a metre

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(MinimapLayoutTest, TheBusSitsInTheMiddleWithItsHeadingUp) {
  const struct {
    float heading;
    glm::vec2 world; // relative to the bus
    glm::vec2 map;
  } cases[] = {
      {0.0f, {0.0f, 50.0f}, {100.0f, 150.0f}},   // ahead: up
      {0.0f, {30.0f, 0.0f}, {130.0f, 100.0f}},   // right: right
      {90.0f, {50.0f, 0.0f}, {100.0f, 150.0f}},  // heading +x: +x is ahead
      {90.0f, {0.0f, 50.0f}, {50.0f, 100.0f}},   // and +z is on the left
      {180.0f, {0.0f, 50.0f}, {100.0f, 50.0f}},  // heading -z: +z behind
      {-90.0f, {0.0f, -20.0f}, {80.0f, 100.0f}}, // heading -x: -z on the left
  };
  for (const auto& c : cases) {
    MinimapInput input;
    // A bus away from the origin shows that its position is subtracted before the turn. With
    // heading 90 and an offset of 50, 0 the point is 50 m ahead, so it lands 50 above the centre
    // at 100, 150.
    input.busPosition = {500.0f, -300.0f};
    input.busHeading = c.heading;
    ExpectNear(MinimapLayout::ToMap(input, input.busPosition + c.world, kSize, kRange), c.map,
               "point");
  }
}

TEST(MinimapLayoutTest, SegmentsAreClippedToTheSquare) {
  const struct {
    glm::vec2 a, b;
    bool kept;
    glm::vec2 ca, cb;
  } cases[] = {
      {{10, 10}, {50, 60}, true, {10, 10}, {50, 60}},       // inside: unchanged
      {{-50, 100}, {250, 100}, true, {0, 100}, {200, 100}}, // across: cut at both sides
      {{100, 100}, {100, 300}, true, {100, 100}, {100, 200}},
      {{-10, -10}, {-5, 300}, false, {}, {}},         // left of the square
      {{-100, 150}, {150, 400}, false, {}, {}},       // past the corner
      {{0, 0}, {200, 200}, true, {0, 0}, {200, 200}}, // corner to corner
  };
  for (const auto& c : cases) {
    const auto clipped = MinimapLayout::Clip(c.a, c.b, kSize);
    // Checked fatally, since the ends are read only from a kept segment. The case past the corner
    // runs along y = x + 250: it already stands at 250 when x reaches 0, so it misses the square
    // although its x and y ranges both overlap it.
    ASSERT_EQ(clipped.has_value(), c.kept) << c.a.x << "," << c.a.y;
    if (clipped) {
      ExpectNear(clipped->a, c.ca, "start");
      ExpectNear(clipped->b, c.cb, "end");
    }
  }
}

TEST(MinimapLayoutTest, RoadsRouteAndTargetLandOnTheMap) {
  MinimapInput input;
  input.roads = {{{0, -500}, {0, 500}}, {{-500, 40}, {500, 40}}, {{300, 300}, {400, 300}}};
  // Three points make two pieces. The bus is left at its default place and heading, so map
  // positions are simply the world ones plus 100.
  input.route = {{0, 0}, {0, 40}, {60, 40}};
  input.target = glm::vec2(60, 40);
  const MinimapLayout layout = MinimapLayout::Make(input, kSize, kRange);
  ASSERT_EQ(layout.roads.size(), 2u) << "the far road is off the map";
  ExpectNear(layout.roads[0].a, {100, 0}, "street from the bottom edge");
  ExpectNear(layout.roads[0].b, {100, 200}, "to the top edge");
  ASSERT_EQ(layout.route.size(), 2u);
  ExpectNear(layout.route[1].b, {160, 140}, "the route ends at the stop");
  ASSERT_TRUE(layout.target.has_value());
  EXPECT_FALSE(layout.targetOnEdge);
  ExpectNear(*layout.target, {160, 140}, "the stop");
  ExpectNear(layout.bus, {100, 100}, "the bus");
}

TEST(MinimapLayoutTest, AFarTargetWaitsOnTheEdgeTowardsIt) {
  MinimapInput input;
  // Unlimited, this would land at 500, 500.
  input.target = glm::vec2(400, 400); // ahead right, beyond the range
  const MinimapLayout layout = MinimapLayout::Make(input, kSize, kRange);
  ASSERT_TRUE(layout.target.has_value());
  EXPECT_TRUE(layout.targetOnEdge);
  ExpectNear(*layout.target, {200, 200}, "the top-right corner, on its way");
}

TEST(MinimapLayoutTest, BrokenInputDrawsWhatItCanAndNothingOfTheRest) {
  MinimapInput input;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first road has three pieces, and the two that touch the NaN point are dropped, leaving 0,
  // 20 to 0, 30. A road of one point or none has no piece to draw.
  input.roads = {{{0, 0}, {nan, 10}, {0, 20}, {0, 30}}, {{5, 5}}, {}};
  const MinimapLayout layout = MinimapLayout::Make(input, kSize, kRange);
  EXPECT_EQ(layout.roads.size(), 1u) << "only the piece between two good points";
  EXPECT_TRUE(MinimapLayout::Make(input, 0.0f, kRange).roads.empty()) << "no room, no map";
  EXPECT_TRUE(MinimapLayout::Make(input, kSize, 0.0f).roads.empty());
}

} // namespace
} // namespace citybus
