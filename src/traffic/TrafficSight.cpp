#include "traffic/TrafficSight.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "traffic/TrafficDriveRules.h"
#include "traffic/Traffic_Node.h"

namespace citybus {

bool TrafficSight::IsVehicle(const SceneObject& hit, bool selectionCounts) {
  // The worlds keep their traffic under their roots and the level keeps the bus under its own
  // parent, so a vehicle's top is the nearest object up the tree that carries a vehicle's tag,
  // not the scene's topmost.
  for (const SceneObject* at = &hit; at != nullptr; at = at->Parent()) {
    const std::string& tag = at->Tag();
    if (tag == "TrafficVehicle" || tag == "Player" ||
        (selectionCounts && at->Name() == "SelectionObjects")) {
      return true;
    }
  }
  return false;
}

bool TrafficSight::OffTheWay(const glm::vec3& point, const glm::vec3& at, const Transform* node,
                             float reach, float room) {
  bool off = true;
  ForEachLegAhead(at, node, reach, [&](const glm::vec3& from, const glm::vec3& to) {
    off = off && TrafficDriveRules::OffLeg(point, from, to) > room;
  });
  return off;
}

Transform* TrafficSight::NextNode(const Transform& node, Random& random) {
  const auto* traffic = node.Object().GetComponent<Traffic_Node>();
  if (traffic == nullptr || traffic->NextNodes.empty()) {
    return nullptr;
  }
  return traffic->NextNodes[static_cast<std::size_t>(
      random.Range(0, static_cast<int>(traffic->NextNodes.size())))];
}

} // namespace citybus
