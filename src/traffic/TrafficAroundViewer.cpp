/*
 * Gathers the spawn triggers near the viewer, picks for each the direction whose points lie nearer
 * on average, sorts these ways by distance and has the pool spawn at them until its free cars run
 * out. The pool must sit on the same object as this behaviour; without it, a viewer or a free car,
 * a pass does nothing.
 */
#include "traffic/TrafficAroundViewer.h"

#include "platform/core/Scene.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPool.h"

#include <algorithm>
#include <limits>

namespace citybus {

namespace {

struct Way {
  float distance = 0.0f;
  const SpawnLinkedList* list = nullptr;
  glm::vec3 triggerForward{0.0f};
  glm::vec3 passing{0.0f}; // the direction the trigger is passed in
};

} // namespace

void TrafficAroundViewer::Start() {
  InvokeRepeating("Pass", 0.0f, kPeriod, [this] { Pass(); });
}

float TrafficAroundViewer::MeanDistance(const std::vector<Transform*>& points,
                                        const glm::vec3& at) {
  float sum = 0.0f;
  int counted = 0;
  for (const Transform* point : points) {
    if (point != nullptr) {
      sum += glm::distance(point->Position(), at);
      ++counted;
    }
  }
  // Infinity lets a side without points lose to one that has them, and when both are empty it
  // fails the kNear test.
  return counted == 0 ? std::numeric_limits<float>::infinity() : sum / static_cast<float>(counted);
}

void TrafficAroundViewer::Pass() {
  TrafficPool* pool = Object().GetComponent<TrafficPool>();
  if (viewer == nullptr || pool == nullptr || pool->AvailableCars.empty()) {
    return;
  }
  const glm::vec3 at = viewer->Position();
  std::vector<Way> ways;
  for (SceneObject* trigger : Object().GetScene().FindAllWithTag("SpawnPoint")) {
    const auto* list = trigger->GetComponent<SpawnLinkedList>();
    const Transform& t = trigger->GetTransform();
    if (list == nullptr || glm::distance(t.Position(), at) >= kReach) {
      continue;
    }
    const float forward = MeanDistance(list->ForwardPoints, at);
    const float backward = MeanDistance(list->BackwardPoints, at);
    // A tie goes to forward. With means of 60 forward and 40 backward, the distance is 40 and the
    // trigger is passed against its axis.
    const Way way{std::min(forward, backward), list, t.Forward(),
                  forward <= backward ? t.Forward() : -t.Forward()};
    if (way.distance < kNear) {
      ways.push_back(way);
    }
  }
  std::sort(ways.begin(), ways.end(),
            [](const Way& a, const Way& b) { return a.distance < b.distance; });
  for (const Way& way : ways) {
    if (pool->AvailableCars.empty()) {
      break;
    }
    pool->SpawnAtTrigger(*way.list, way.triggerForward, way.passing);
  }
}

} // namespace citybus
