#include "traffic/TrafficAroundViewer.h"

#include "platform/core/Scene.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPool.h"

namespace citybus {

void TrafficAroundViewer::Start() {
  InvokeRepeating("Pass", 0.0f, kPeriod, [this] { Pass(); });
}

void TrafficAroundViewer::Pass() {
  TrafficPool* pool = Object().GetComponent<TrafficPool>();
  if (viewer == nullptr || pool == nullptr || pool->AvailableCars.empty()) {
    return;
  }
  const glm::vec3 at = viewer->Position();
  for (SceneObject* trigger : Object().GetScene().FindAllWithTag("SpawnPoint")) {
    const auto* list = trigger->GetComponent<SpawnLinkedList>();
    if (list != nullptr && glm::distance(trigger->GetTransform().Position(), at) < kReach) {
      pool->SpawnAtTrigger(*list, trigger->GetTransform().Forward(), viewer->Forward());
    }
  }
}

} // namespace citybus
