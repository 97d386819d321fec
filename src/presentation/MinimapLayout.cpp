#include "presentation/MinimapLayout.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

void AddPolyline(const MinimapInput& input, const std::vector<glm::vec2>& line, float size,
                 float range, std::vector<MinimapLayout::Segment>& out) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec2 a = MinimapLayout::ToMap(input, line[i], size, range);
    const glm::vec2 b = MinimapLayout::ToMap(input, line[i + 1], size, range);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
      continue; // a broken point drops its two segments, not the map
    }
    if (auto clipped = MinimapLayout::Clip(a, b, size)) {
      out.push_back(*clipped);
    }
  }
}

} // namespace

glm::vec2 MinimapLayout::ToMap(const MinimapInput& input, glm::vec2 world, float size,
                               float range) {
  const glm::vec2 offset = world - input.busPosition;
  // Turn the world so the bus's heading points up the map: a point straight ahead (along the
  // heading) lands above the centre, one to the bus's right lands right of it.
  const float h = glm::radians(input.busHeading);
  const float right = offset.x * std::cos(h) - offset.y * std::sin(h);
  const float ahead = offset.x * std::sin(h) + offset.y * std::cos(h);
  const float scale = size / (2.0f * range);
  return glm::vec2(size / 2.0f) + glm::vec2(right, ahead) * scale;
}

std::optional<MinimapLayout::Segment> MinimapLayout::Clip(glm::vec2 a, glm::vec2 b, float size) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const glm::vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x, size - a.x, a.y, size - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) {
        return std::nullopt; // parallel to this edge and outside it
      }
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) {
      return std::nullopt;
    }
  }
  return Segment{a + d * t0, a + d * t1};
}

MinimapLayout MinimapLayout::Make(const MinimapInput& input, float size, float range) {
  MinimapLayout layout;
  if (!(size > 0.0f) || !(range > 0.0f)) {
    return layout;
  }
  for (const std::vector<glm::vec2>& road : input.roads) {
    AddPolyline(input, road, size, range, layout.roads);
  }
  AddPolyline(input, input.route, size, range, layout.route);
  layout.bus = glm::vec2(size / 2.0f);
  if (input.target) {
    const glm::vec2 at = ToMap(input, *input.target, size, range);
    const glm::vec2 centre(size / 2.0f);
    const glm::vec2 away = at - centre;
    const float reach = std::max(std::abs(away.x), std::abs(away.y));
    const float edge = size / 2.0f;
    if (reach > edge) {
      // On the border, in the target's direction, so the player sees which way to go.
      layout.target = centre + away * (edge / reach);
      layout.targetOnEdge = true;
    } else {
      layout.target = at;
    }
  }
  return layout;
}

} // namespace citybus
