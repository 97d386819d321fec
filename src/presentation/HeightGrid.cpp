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
// A box whose underside is higher than this over the ground hangs over it: a roof.
constexpr float kRoofClearance = 1.5f;
// A roof resting on what stands under it (a tunnel's roof on its walls) adds to its height.
constexpr float kResting = 0.05f;
// How far the horizon is looked for cell by cell from a point under a roof.
constexpr float kFineReach = 24.0f;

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
  std::vector<BakeBox> roofs;
  for (const BakeBox& box : boxes) {
    if (box.min.y > kRoofClearance) {
      roofs.push_back(box);
    } else {
      AddStanding(box);
    }
  }
  AddRoofs(roofs);
}

glm::ivec4 HeightGrid::CellsUnder(const BakeBox& box) const {
  return {
      std::max(0, static_cast<int>(std::ceil((box.min.x - origin_.x) / cell_ - 0.5f))),
      std::max(0, static_cast<int>(std::ceil((box.min.z - origin_.y) / cell_ - 0.5f))),
      std::min(width_ - 1, static_cast<int>(std::floor((box.max.x - origin_.x) / cell_ - 0.5f))),
      std::min(depth_ - 1, static_cast<int>(std::floor((box.max.z - origin_.y) / cell_ - 0.5f)))};
}

void HeightGrid::AddStanding(const BakeBox& box) {
  const glm::ivec4 cells = CellsUnder(box);
  for (int z = cells.y; z <= cells.w; ++z) {
    for (int x = cells.x; x <= cells.z; ++x) {
      float& h = heights_[static_cast<std::size_t>(z) * width_ + x];
      h = std::max(h, box.max.y);
    }
  }
}

void HeightGrid::AddRoofs(const std::vector<BakeBox>& roofs) {
  if (roofs.empty()) {
    return;
  }
  glm::ivec2 first(width_, depth_);
  glm::ivec2 last(-1);
  for (const BakeBox& box : roofs) {
    const glm::ivec4 cells = CellsUnder(box);
    first = glm::min(first, glm::ivec2(cells.x, cells.y));
    last = glm::max(last, glm::ivec2(cells.z, cells.w));
  }
  if (last.x < first.x || last.y < first.y) {
    return;
  }
  roofFirst_ = first;
  roofWidth_ = last.x - first.x + 1;
  roofDepth_ = last.y - first.y + 1;
  roofs_.assign(static_cast<std::size_t>(roofWidth_) * roofDepth_, Span{});
  for (const BakeBox& box : roofs) {
    const glm::ivec4 cells = CellsUnder(box);
    for (int z = cells.y; z <= cells.w; ++z) {
      for (int x = cells.x; x <= cells.z; ++x) {
        float& standing = heights_[static_cast<std::size_t>(z) * width_ + x];
        Span& span = roofs_[static_cast<std::size_t>(z - first.y) * roofWidth_ + (x - first.x)];
        if (standing >= box.min.y - kResting) {
          standing = std::max(standing, box.max.y);
        } else if (span.bottom > span.top) {
          roofTop_ = std::max(roofTop_, box.max.y);
          span = {box.min.y, box.max.y};
        } else {
          // Two roofs over one cell count as one from the lower underside to the higher top.
          span = {std::min(span.bottom, box.min.y), std::max(span.top, box.max.y)};
          roofTop_ = std::max(roofTop_, box.max.y);
        }
      }
    }
  }
  // A roof that ended up resting on something standing no longer hangs there.
  for (int z = 0; z < roofDepth_; ++z) {
    for (int x = 0; x < roofWidth_; ++x) {
      Span& span = roofs_[static_cast<std::size_t>(z) * roofWidth_ + x];
      float& standing = heights_[static_cast<std::size_t>(z + first.y) * width_ + (x + first.x)];
      if (span.bottom <= span.top && standing >= span.bottom - kResting) {
        standing = std::max(standing, span.top);
        span = Span{};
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

const HeightGrid::Span* HeightGrid::RoofAt(float x, float z) const {
  const int cx = static_cast<int>(std::floor((x - origin_.x) / cell_)) - roofFirst_.x;
  const int cz = static_cast<int>(std::floor((z - origin_.y) / cell_)) - roofFirst_.y;
  if (cx < 0 || cz < 0 || cx >= roofWidth_ || cz >= roofDepth_) {
    return nullptr;
  }
  const Span& span = roofs_[static_cast<std::size_t>(cz) * roofWidth_ + cx];
  return span.bottom <= span.top ? &span : nullptr;
}

bool HeightGrid::Covered(const glm::vec3& point) const {
  const Span* span = RoofAt(point.x, point.z);
  return span != nullptr && span->bottom > point.y;
}

bool HeightGrid::RoofBetween(float x, float z, float y0, float y1) const {
  const Span* span = RoofAt(x, z);
  return span != nullptr && std::max(y0, y1) > span->bottom && std::min(y0, y1) < span->top;
}

bool HeightGrid::NearRoofs(const glm::vec3& point, float reach) const {
  if (roofs_.empty() || reach < 0.0f) {
    return false;
  }
  const glm::vec2 low = origin_ + glm::vec2(roofFirst_) * cell_ - reach;
  const glm::vec2 high =
      origin_ + glm::vec2(roofFirst_ + glm::ivec2(roofWidth_, roofDepth_)) * cell_ + reach;
  return point.x >= low.x && point.z >= low.y && point.x <= high.x && point.z <= high.y;
}

bool HeightGrid::RoofHides(const glm::vec3& point, glm::vec2 direction, float slope) const {
  // Each sample along the ray stands for the stretch from the one before to the one after, so
  // a thin roof is not stepped over.
  float previous = 0.0f;
  for (std::size_t k = 0; k <= kSteps.size(); ++k) {
    const float distance = k == 0 ? 0.0f : kSteps[k - 1] * cell_;
    const float next = k < kSteps.size() ? kSteps[k] * cell_ : distance;
    if (RoofBetween(point.x + direction.x * distance, point.z + direction.y * distance,
                    point.y + slope * previous, point.y + slope * next)) {
      return true;
    }
    previous = distance;
  }
  return false;
}

float HeightGrid::HorizonSlope(const glm::vec3& point, glm::vec2 direction, bool fine) const {
  float slope = 0.0f;
  auto look = [&](float distance) {
    const float rise =
        HeightAt(point.x + direction.x * distance, point.z + direction.y * distance) - point.y;
    slope = std::max(slope, rise / distance);
  };
  for (float step : kSteps) {
    look(step * cell_);
  }
  // Under a roof the walls beside the road are thin and near, and the far steps would pass
  // through them to the open sky beyond: near ones are looked at cell by cell.
  for (float step = 1.0f; fine && step < kFineReach; step += 1.0f) {
    look(step * cell_);
  }
  return slope;
}

float HeightGrid::SkyVisibility(const glm::vec3& point, const glm::vec3& normal) const {
  return View(point, normal).sky;
}

SkyView HeightGrid::View(const glm::vec3& point, const glm::vec3& normal) const {
  // Off the surface by most of a cell, so a wall does not hide the sky from itself.
  const glm::vec3 from = point + normal * (0.75f * cell_);
  // The flattest ray has risen over every roof this far out.
  const float lowestSlope = std::tan(glm::half_pi<float>() * 0.5f / kElevations);
  const bool roofs =
      NearRoofs(from, std::min(kSteps.back() * cell_, (roofTop_ - from.y) / lowestSlope));
  const bool covered = roofs && Covered(from);
  float seen = 0.0f;
  float roofed = 0.0f;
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
        horizon = std::atan(HorizonSlope(from, direction, covered));
      }
      total += weight;
      if (elevation <= horizon) {
        // Under a roof the walls that hide the sky stand in its shade too.
        roofed += covered ? weight : 0.0f;
        continue;
      }
      if (roofs && RoofHides(from, direction, std::tan(elevation))) {
        roofed += weight;
      } else {
        seen += weight;
      }
    }
  }
  if (total <= 0.0f) {
    // Facing straight down: the underside of a roof sees the dark road under it, anything else
    // the lit ground.
    return covered || Covered(point) ? SkyView{0.0f, 1.0f} : SkyView{};
  }
  return {seen / total, roofed / total};
}

bool HeightGrid::Blocked(const glm::vec3& from, const glm::vec3& to) const {
  const float length = glm::distance(from, to);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / cell_)));
  for (int i = 1; i < steps; ++i) {
    const glm::vec3 p = glm::mix(from, to, static_cast<float>(i) / steps);
    if (HeightAt(p.x, p.z) > p.y) {
      return true;
    }
  }
  const float reach = kSteps.back() * cell_;
  if (!NearRoofs(from, reach) && !NearRoofs(to, reach)) {
    return false;
  }
  // Roofs are thin: each step's whole rise is looked at, not only its ends.
  for (int i = 0; i < steps; ++i) {
    const glm::vec3 a = glm::mix(from, to, static_cast<float>(i) / steps);
    const glm::vec3 b = glm::mix(from, to, static_cast<float>(i + 1) / steps);
    const glm::vec3 middle = (a + b) * 0.5f;
    if (RoofBetween(middle.x, middle.z, a.y, b.y)) {
      return true;
    }
  }
  return false;
}

} // namespace citybus
