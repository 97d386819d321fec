#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "traffic/Traffic_Node.h"

#include <glm/glm.hpp>

namespace citybus {

class Random;
class SceneObject;
class Transform;

// What the bikes and the overtaking vehicles make of what they meet: a vehicle ahead, and the
// node that follows the one reached.
class TrafficSight {
public:
  // The hit belongs to a vehicle: it or an object above it is tagged "TrafficVehicle" or
  // "Player" (or, when `selectionCounts`, is named "SelectionObjects").
  static bool IsVehicle(const SceneObject& hit, bool selectionCounts);
  // One of the node's successors drawn at random; nullptr when it has none.
  static Transform* NextNode(const Transform& node, Random& random);

  // Calls leg(from, to) for each leg of every way from `at` through `node` and the nodes after
  // it, until `reach` metres are covered along each. From node `fork`, when given, only the way
  // on to `forkNext` is followed (the way a driver has drawn there).
  template <class Leg>
  static void ForEachLegAhead(const glm::vec3& at, const Transform* node, float reach, Leg&& leg,
                              const Transform* fork = nullptr,
                              const Transform* forkNext = nullptr) {
    if (node == nullptr) {
      return;
    }
    struct Step {
      const Transform* node;
      glm::vec3 from;
      float travelled;
    };
    Step stack[24];
    int size = 0;
    stack[size++] = {node, at, 0.0f};
    while (size > 0) {
      const Step s = stack[--size];
      const glm::vec3 to = s.node->Position();
      leg(s.from, to);
      const float travelled =
          s.travelled + glm::length(glm::vec2(to.x - s.from.x, to.z - s.from.z));
      const auto* links = s.node->Object().template GetComponent<Traffic_Node>();
      if (travelled >= reach || links == nullptr) {
        continue;
      }
      for (const Transform* next : links->NextNodes) {
        if (s.node == fork && forkNext != nullptr && next != forkNext) {
          continue;
        }
        if (next != nullptr && size < 24) {
          stack[size++] = {next, to, travelled};
        }
      }
    }
  }
  // `point` lies more than `room` metres (on the ground) from every way from `at` through
  // `node` within `reach` metres.
  static bool OffTheWay(const glm::vec3& point, const glm::vec3& at, const Transform* node,
                        float reach, float room);
};

} // namespace citybus
