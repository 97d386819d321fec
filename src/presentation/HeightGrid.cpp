#include "presentation/HeightGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

namespace {

// Far enough that a tall block across a wide street still counts; the steps grow with the
// distance, as a far box needs to be tall to matter.
constexpr std::array<float, 14> kSteps{1.0f,  2.0f,  3.0f,  4.5f,  6.0f,  8.0f,  11.0f,
                                       15.0f, 20.0f, 27.0f, 36.0f, 48.0f, 64.0f, 85.0f};
constexpr int kAzimuths = 12;
constexpr int kElevations = 4;
constexpr float kMargin = 90.0f;

} // namespace

HeightGrid::HeightGrid(const std::vector<BakeBox>& boxes, glm::vec4 area, float cellSize)
    : cell_(cellSize) {
  glm::vec2 low(area.x, area.y);
  glm::vec2 high(area.z, area.w);
  for (const BakeBox& box : boxes) {
    low = glm::min(low, glm::vec2(box.min.x, box.min.z));
    high = glm::max(high, glm::vec2(box.max.x, box.max.z));
  }
  low -= kMargin;
  high += kMargin;
  origin_ = low;
  width_ = std::max(1, static_cast<int>(std::ceil((high.x - low.x) / cell_)));
  depth_ = std::max(1, static_cast<int>(std::ceil((high.y - low.y) / cell_)));
  heights_.assign(static_cast<std::size_t>(width_) * depth_, 0.0f);
  for (const BakeBox& box : boxes) {
    // Cells whose centres lie inside the footprint.
    const int x0 = std::max(0, static_cast<int>(std::ceil((box.min.x - origin_.x) / cell_ - 0.5f)));
    const int x1 =
        std::min(width_ - 1, static_cast<int>(std::floor((box.max.x - origin_.x) / cell_ - 0.5f)));
    const int z0 = std::max(0, static_cast<int>(std::ceil((box.min.z - origin_.y) / cell_ - 0.5f)));
    const int z1 =
        std::min(depth_ - 1, static_cast<int>(std::floor((box.max.z - origin_.y) / cell_ - 0.5f)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        float& h = heights_[static_cast<std::size_t>(z) * width_ + x];
        h = std::max(h, box.max.y);
      }
    }
  }
}

float HeightGrid::HeightAt(float x, float z) const {
  const int cx = static_cast<int>(std::floor((x - origin_.x) / cell_));
  const int cz = static_cast<int>(std::floor((z - origin_.y) / cell_));
  if (cx < 0 || cz < 0 || cx >= width_ || cz >= depth_) {
    return 0.0f;
  }
  return heights_[static_cast<std::size_t>(cz) * width_ + cx];
}

float HeightGrid::HorizonSlope(const glm::vec3& point, glm::vec2 direction) const {
  float slope = 0.0f;
  for (float step : kSteps) {
    const float distance = step * cell_;
    const float rise =
        HeightAt(point.x + direction.x * distance, point.z + direction.y * distance) - point.y;
    slope = std::max(slope, rise / distance);
  }
  return slope;
}

float HeightGrid::SkyVisibility(const glm::vec3& point, const glm::vec3& normal) const {
  // Off the surface by most of a cell, so a wall does not hide the sky from itself.
  const glm::vec3 from = point + normal * (0.75f * cell_);
  float seen = 0.0f;
  float total = 0.0f;
  for (int a = 0; a < kAzimuths; ++a) {
    const float azimuth = glm::two_pi<float>() * (a + 0.5f) / kAzimuths;
    const glm::vec2 direction{std::sin(azimuth), std::cos(azimuth)};
    float horizon = -1.0f;
    for (int e = 0; e < kElevations; ++e) {
      const float elevation = glm::half_pi<float>() * (e + 0.5f) / kElevations;
      const glm::vec3 ray{std::cos(elevation) * direction.x, std::sin(elevation),
                          std::cos(elevation) * direction.y};
      // Solid angle of the band times how squarely it faces the surface.
      const float weight = std::cos(elevation) * std::max(0.0f, glm::dot(ray, normal));
      if (weight <= 0.0f) {
        continue;
      }
      if (horizon < 0.0f) {
        horizon = std::atan(HorizonSlope(from, direction));
      }
      total += weight;
      seen += elevation > horizon ? weight : 0.0f;
    }
  }
  return total > 0.0f ? seen / total : 1.0f;
}

bool HeightGrid::Blocked(const glm::vec3& from, const glm::vec3& to) const {
  const float length = glm::distance(from, to);
  const int steps = static_cast<int>(std::ceil(length / cell_));
  for (int i = 1; i < steps; ++i) {
    const glm::vec3 p = glm::mix(from, to, static_cast<float>(i) / steps);
    if (HeightAt(p.x, p.z) > p.y) {
      return true;
    }
  }
  return false;
}

} // namespace citybus
