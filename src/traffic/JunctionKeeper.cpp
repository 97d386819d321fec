/*
 * Ties scene nodes to lane graph numbers: Build stores the node list with a reverse index, and
 * lookups return -1 or null for what it lacks. Above starts at the vehicle itself and climbs its
 * parents.
 */
#include "traffic/JunctionKeeper.h"

#include "platform/core/SceneObject.h"

namespace citybus {

void JunctionKeeper::Build(const LaneGraph& lanes, const std::vector<Transform*>& nodes) {
  // The book's test reads conflicts_ at each call, so it follows this new table.
  conflicts_ = JunctionConflicts(lanes);
  nodes_ = nodes;
  index_.clear();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    index_[nodes[i]] = static_cast<int>(i);
  }
}

JunctionKeeper* JunctionKeeper::Above(SceneObject& vehicle) {
  for (SceneObject* at = &vehicle; at != nullptr; at = at->Parent()) {
    if (auto* keeper = at->GetComponent<JunctionKeeper>()) {
      return keeper;
    }
  }
  return nullptr;
}

int JunctionKeeper::NodeIndex(const Transform* node) const {
  const auto found = index_.find(node);
  return found != index_.end() ? found->second : -1;
}

Transform* JunctionKeeper::NodeAt(int index) const {
  return index >= 0 && index < static_cast<int>(nodes_.size())
             ? nodes_[static_cast<std::size_t>(index)]
             : nullptr;
}

} // namespace citybus
