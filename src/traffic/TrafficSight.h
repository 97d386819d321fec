#pragma once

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
};

} // namespace citybus
