#include "platform/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// A camera 3 m up looking ahead and a little down, 60 degrees high, 16:9.
struct View {
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
  glm::mat4 view;
  explicit View(const glm::vec3& direction) {
    const glm::vec3 eye(10.0f, 3.0f, -20.0f);
    view = glm::lookAtLH(eye, eye + direction, glm::vec3(0.0f, 1.0f, 0.0f));
  }
  glm::mat4 Inverse() const { return glm::inverse(projection * view); }
};

TEST(ShadowFitTest, TheSliceKeepsToTheHeightsWhereThingsStandAndTheMapCoversItAll) {
  const View camera(glm::normalize(glm::vec3(0.2f, -0.3f, 1.0f)));
  const std::vector<glm::vec3> slice =
      ShadowMap::ViewSlice(camera.Inverse(), camera.projection, 0.3f, 60.0f, -0.5f, 12.0f);
  ASSERT_GE(slice.size(), 4u);
  for (const glm::vec3& p : slice) {
    EXPECT_GE(p.y, -0.5f - 1e-3f);
    EXPECT_LE(p.y, 12.0f + 1e-3f);
    const glm::vec4 inView = camera.projection * camera.view * glm::vec4(p, 1.0f);
    EXPECT_GT(inView.w, 0.29f) << "in front of the camera";
    EXPECT_LE(inView.w, 60.0f + 1e-2f) << "no farther than the shadows reach";
  }
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
  float side = 0.0f;
  float depth = 0.0f;
  const glm::mat4 light = ShadowMap::FitPoints(sun, slice, 80.0f, 2048, side, depth);
  for (const glm::vec3& p : slice) {
    const glm::vec4 c = light * glm::vec4(p, 1.0f);
    EXPECT_LE(std::abs(c.x), 1.0f + 1e-4f);
    EXPECT_LE(std::abs(c.y), 1.0f + 1e-4f);
    EXPECT_GE(c.z, -1.0f);
    EXPECT_LE(c.z, 1.0f);
    // A caster 60 m towards the sun from a covered point still lands in the depth range.
    const glm::vec4 caster = light * glm::vec4(p - sun * 60.0f, 1.0f);
    EXPECT_GE(caster.z, -1.0f);
  }
  EXPECT_EQ(side, std::round(side)) << "whole metres";
  EXPECT_LT(side, 140.0f) << "tighter than a circle around the whole view";
  EXPECT_GT(depth, 80.0f);
}

TEST(ShadowFitTest, AViewOfTheSkyAloneHasNothingToShadow) {
  const View camera(glm::normalize(glm::vec3(0.0f, 1.0f, 0.2f)));
  EXPECT_TRUE(
      ShadowMap::ViewSlice(camera.Inverse(), camera.projection, 0.3f, 50.0f, -0.5f, 2.0f).empty());
}

// Texel snapping: moving the view by less than a texel leaves the map's texel grid in place,
// so shadow edges do not crawl.
TEST(ShadowFitTest, TheMapMovesInWholeTexels) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
  const std::vector<glm::vec3> points{{0, 0, 0}, {40, 0, 0}, {0, 0, 40}, {40, 5, 40}};
  float side = 0.0f;
  float depth = 0.0f;
  const glm::mat4 a = ShadowMap::FitPoints(sun, points, 80.0f, 2048, side, depth);
  std::vector<glm::vec3> moved = points;
  for (glm::vec3& p : moved) {
    p += glm::vec3(0.013f, 0.0f, 0.007f);
  }
  float movedSide = 0.0f;
  const glm::mat4 b = ShadowMap::FitPoints(sun, moved, 80.0f, 2048, movedSide, depth);
  ASSERT_EQ(side, movedSide);
  // The same world point falls at the same place within its texel in both maps.
  const glm::vec2 texels = glm::vec2(a * glm::vec4(3.0f, 0.0f, 7.0f, 1.0f)) * 1024.0f;
  const glm::vec2 movedTexels = glm::vec2(b * glm::vec4(3.0f, 0.0f, 7.0f, 1.0f)) * 1024.0f;
  const glm::vec2 shift = movedTexels - texels;
  EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f);
  EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f);
}

} // namespace
} // namespace citybus
