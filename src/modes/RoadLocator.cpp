/*
 * Turns a lane graph into flat segments and junction points once, then answers each lookup by
 * scanning them. Heights are dropped throughout, so x and z alone decide. Locate tries the
 * junctions first, then the nearest segment, and last works out the side from the direction of
 * travel.
 */
#include "modes/RoadLocator.h"

#include "world/LaneGraph.h"

#include <limits>

namespace citybus {
namespace {

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.z};
}

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // Clamping t keeps the nearest point on the segment, and the length check avoids dividing by
  // zero. For a (0,0), b (10,0) and p (13,4), t is 1.3 cut to 1, giving a distance of 5.
  const float t = length2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

} // namespace

RoadLocator::RoadLocator(std::shared_ptr<const LaneGraph> lanes) : lanes_(std::move(lanes)) {
  if (lanes_ == nullptr) {
    return;
  }
  const auto& nodes = lanes_->Nodes();
  for (const LaneNode& node : nodes) {
    // A negative route marks a junction's node: it yields a point, and its links are not followed.
    if (node.route < 0) {
      junctionNodes_.push_back(Flat(node.position));
      continue;
    }
    for (int next : node.next) {
      const LaneNode& to = nodes[static_cast<std::size_t>(next)];
      // Only the stretches along a street; the links into and through junctions are the
      // junction's.
      if (to.route != node.route || to.direction != node.direction) {
        continue;
      }
      const glm::vec2 a = Flat(node.position);
      const glm::vec2 b = Flat(to.position);
      const glm::vec2 step = b - a;
      const float length = glm::length(step);
      if (length <= 0.0f) {
        continue;
      }
      segments_.push_back({a, b, step / length, node.route});
    }
  }
}

RoadLocator::Place RoadLocator::Locate(const glm::vec3& position, const glm::vec3& travel) const {
  const glm::vec2 p = Flat(position);
  for (const glm::vec2& node : junctionNodes_) {
    if (glm::length(p - node) <= kJunctionReach) {
      return {LaneSide::Junction, -1};
    }
  }
  const Segment* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Segment& segment : segments_) {
    const float d = DistanceToSegment(p, segment.a, segment.b);
    if (d < best) {
      best = d;
      nearest = &segment;
    }
  }
  if (nearest == nullptr || best > kLaneReach) {
    return {};
  }
  const glm::vec2 moving = Flat(travel);
  if (glm::dot(moving, moving) <= 0.0f) {
    return {LaneSide::Unknown, nearest->street};
  }
  const LaneSide side =
      glm::dot(moving, nearest->heading) < 0.0f ? LaneSide::Oncoming : LaneSide::Own;
  return {side, nearest->street};
}

} // namespace citybus
