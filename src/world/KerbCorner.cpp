#include "world/KerbCorner.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

float KerbCorner::SetBack(float radius, float along) {
  if (radius <= 0.0f || along >= radius) {
    return 0.0f;
  }
  const float fromCentre = radius - std::max(along, 0.0f);
  return radius - std::sqrt(radius * radius - fromCentre * fromCentre);
}

KerbCorner::KerbCorner(glm::vec2 kerb, glm::vec2 out, float pavementWidth, float radius)
    : kerb_(kerb), out_(out), pavementWidth_(pavementWidth),
      radius_(radius > 0.0f ? std::max(radius, pavementWidth) : 0.0f) {}

float KerbCorner::Reach() const {
  return std::max(radius_, pavementWidth_);
}

std::vector<glm::vec2> KerbCorner::Arc() const {
  std::vector<glm::vec2> arc;
  if (!Rounded()) {
    arc = {World({0.0f, pavementWidth_}), World({0.0f, 0.0f}), World({pavementWidth_, 0.0f})};
    return arc;
  }
  const float r = radius_;
  for (int i = 0; i <= kArcSteps; ++i) {
    const float t = glm::half_pi<float>() * static_cast<float>(i) / kArcSteps;
    arc.push_back(World({r - r * std::cos(t), r - r * std::sin(t)}));
  }
  return arc;
}

std::vector<glm::vec2> KerbCorner::Paving() const {
  const float p = pavementWidth_;
  const float e = Reach();
  std::vector<glm::vec2> outline{World({p, p})};
  // Along the z-running street's pavement to its joint with the straight slab, round the kerb,
  // and back along the x-running street's joint; a corner no wider than the pavement has none.
  if (e > p) {
    outline.push_back(World({p, e}));
  }
  for (glm::vec2 point : Arc()) {
    outline.push_back(point);
  }
  if (e > p) {
    outline.push_back(World({e, p}));
  }
  return outline;
}

std::vector<glm::vec2> KerbCorner::Road() const {
  std::vector<glm::vec2> road;
  if (Rounded()) {
    road.push_back(kerb_);
    for (glm::vec2 point : Arc()) {
      road.push_back(point);
    }
  }
  return road;
}

bool KerbCorner::OnPaving(glm::vec2 point, float slack) const {
  const glm::vec2 q = Local(point);
  const float p = pavementWidth_ + slack;
  const float e = Reach() + slack;
  if (q.x < -slack || q.y < -slack || q.x > e || q.y > e || (q.x > p && q.y > p)) {
    return false;
  }
  return !Rounded() || glm::length(q - glm::vec2(radius_)) <= radius_ + slack;
}

GroundBox KerbCorner::WorldBox(glm::vec2 min, glm::vec2 max) const {
  return {World((min + max) * 0.5f), max - min, 0.0f};
}

GroundBox KerbCorner::ChordBox(glm::vec2 a, glm::vec2 b, float depth) const {
  const glm::vec2 along = glm::normalize(b - a);
  // In towards the kerb's centre, across the chord.
  glm::vec2 in{-along.y, along.x};
  if (glm::dot(in, glm::vec2(radius_) - a) < 0.0f) {
    in = -in;
  }
  const glm::vec2 w0 = World(a);
  const glm::vec2 w1 = World(b);
  const glm::vec2 x = glm::normalize(w1 - w0);
  return {World((a + b + in * depth) * 0.5f),
          {glm::length(b - a), depth},
          glm::degrees(std::atan2(-x.y, x.x))};
}

bool KerbCorner::BoxOnPaving(const GroundBox& box) const {
  // The paving is convex but for the block's square behind it: edges and a grid inside tell.
  constexpr int kSamples = 6;
  for (int i = 0; i <= kSamples; ++i) {
    for (int j = 0; j <= kSamples; ++j) {
      const float s = static_cast<float>(i) / kSamples - 0.5f;
      const float t = static_cast<float>(j) / kSamples - 0.5f;
      if (!OnPaving(box.At(s, t))) {
        return false;
      }
    }
  }
  return true;
}

std::vector<GroundBox> KerbCorner::Solids() const {
  const float p = pavementWidth_;
  if (!Rounded()) {
    return {WorldBox({0.0f, 0.0f}, {p, p})};
  }
  const float r = radius_;
  const float e = Reach();
  // Steps thinner than this are left to the boxes along the chords.
  constexpr float kSliver = 0.25f;
  auto arc = [r](int i) {
    const float t = glm::half_pi<float>() * static_cast<float>(i) / kArcSteps;
    return glm::vec2(r - r * std::cos(t), r - r * std::sin(t));
  };
  std::vector<GroundBox> solids;
  // The core: three steps, each from a point on the arc out to the corner's far sides, every
  // corner of them within the kerb's circle, cut back where they would reach into the block.
  for (int i : {kArcSteps / 6, kArcSteps / 2, kArcSteps - kArcSteps / 6}) {
    const glm::vec2 a = arc(i);
    if (a.y < p - kSliver && e - a.x > kSliver) {
      solids.push_back(WorldBox(a, {e, p}));
    }
    const float from = std::max(a.y, p);
    if (a.x < p - kSliver && e - from > kSliver) {
      solids.push_back(WorldBox({a.x, from}, {p, e}));
    }
  }
  // Between the outer steps, boxes along the arc's chords fill the notches up to the kerb,
  // each kept as deep as the paving allows.
  const int step = kArcSteps / 6;
  for (int i = step; i + step <= kArcSteps - step; i += step) {
    for (float depth = kChordDepth; depth > 0.2f; depth *= 0.7f) {
      const GroundBox box = ChordBox(arc(i), arc(i + step), depth);
      if (BoxOnPaving(box)) {
        solids.push_back(box);
        break;
      }
    }
  }
  return solids;
}

glm::vec2 GroundBox::At(float s, float t) const {
  const float y = glm::radians(yaw);
  const glm::vec2 x{std::cos(y), -std::sin(y)};
  const glm::vec2 z{std::sin(y), std::cos(y)};
  return centre + x * (s * size.x) + z * (t * size.y);
}

} // namespace citybus
