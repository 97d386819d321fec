/*
 * Calls DisableThisCar on the parent when a collider whose object is tagged TrafficVehicle enters;
 * without a parent nothing happens.
 */
#include "traffic/AISafetyCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace citybus {

void AISafetyCollider::OnTriggerEnter(Collider& other) {
  if (parent != nullptr && other.Object().Tag() == "TrafficVehicle") {
    parent->DisableThisCar();
  }
}

} // namespace citybus
