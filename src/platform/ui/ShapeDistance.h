#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <initializer_list>

// Signed distances to simple shapes (negative inside), the building blocks of the interface's
// icons. Combining them with min/max keeps a distance good enough for one-pixel smooth edges.
namespace citybus::shape {

inline float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

inline float Ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
  return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

// A box with rounded corners; halfSize includes the rounding.
inline float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius = 0.0f) {
  const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(cornerRadius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
         cornerRadius;
}

// A stroke from a to b with round ends.
inline float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
  const glm::vec2 pa = p - a;
  const glm::vec2 ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}

// Any simple polygon, convex or not, corners in either winding.
inline float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
  const glm::vec2* v = corners.begin();
  const std::size_t n = corners.size();
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
      sign = -sign;
    }
  }
  return sign * std::sqrt(d);
}

// The side of the line through `point` that `outward` points away from.
inline float HalfPlane(glm::vec2 p, glm::vec2 point, glm::vec2 outward) {
  return glm::dot(p - point, glm::normalize(outward));
}

inline float Union(float a, float b) {
  return std::min(a, b);
}
inline float Cut(float shape, float hole) {
  return std::max(shape, -hole);
}
inline float Intersect(float a, float b) {
  return std::max(a, b);
}

// The point p seen from a frame turned anticlockwise by `degrees`: a shape drawn upright and
// sampled at Turn(p, 90) appears turned 90 degrees clockwise.
inline glm::vec2 Turn(glm::vec2 p, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r);
  const float s = std::sin(r);
  return glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

} // namespace citybus::shape
