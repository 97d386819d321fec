#include "traffic/TrafficSight.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "traffic/Traffic_Node.h"

namespace citybus {

bool TrafficSight::IsVehicle(const SceneObject& hit, bool selectionCounts) {
  const SceneObject* top = &hit;
  while (top->Parent() != nullptr) {
    top = top->Parent();
  }
  const std::string& tag = top->Tag();
  return tag == "TrafficVehicle" || tag == "Player" ||
         (selectionCounts && top->Name() == "SelectionObjects");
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
