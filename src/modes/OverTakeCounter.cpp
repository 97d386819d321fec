#include "modes/OverTakeCounter.h"

#include "driving/GamePlay.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace citybus {
namespace {

// The traffic vehicle a collider belongs to: the collider's object or the nearest parent
// tagged as one.
SceneObject* TrafficVehicle(SceneObject* object) {
  for (; object != nullptr; object = object->Parent()) {
    if (object->Tag() == "TrafficVehicle") {
      return object;
    }
  }
  return nullptr;
}

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.z};
}

} // namespace

bool OverTakeCounter::Overtaken(const glm::vec3& busPosition, const glm::vec3& busForward,
                                const glm::vec3& vehiclePosition, const glm::vec3& vehicleForward) {
  const glm::vec2 forward = Flat(busForward);
  // Same way; and left behind, not pulling away ahead (a car overtaking the bus leaves the
  // trigger in front of it).
  return glm::dot(forward, Flat(vehicleForward)) > 0.0f &&
         glm::dot(Flat(vehiclePosition - busPosition), forward) < 0.0f;
}

void OverTakeCounter::OnTriggerExit(Collider& other) {
  SceneObject* vehicle = TrafficVehicle(&other.Object());
  SceneObject* bus = Object().Parent();
  GamePlay* game = GamePlay::instance;
  if (vehicle == nullptr || bus == nullptr || game == nullptr) {
    return;
  }
  const Transform& b = bus->GetTransform();
  const Transform& v = vehicle->GetTransform();
  if (Overtaken(b.Position(), b.Forward(), v.Position(), v.Forward())) {
    ++game->OverTakeAmountDone;
  }
}

} // namespace citybus
