/*
 * Tells the physics world, once on Awake, to ignore contacts between the vehicle and pedestrian
 * layers; without a physics service nothing happens.
 */
#include "traffic/IgnoreCollision.h"

#include "platform/core/Engine.h"
#include "platform/core/PlatformServices.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/TrafficLayers.h"

namespace citybus {

void IgnoreCollision::Awake() {
  if (PhysicsWorld* physics = GetEngine().Services().physics) {
    physics->IgnoreLayerCollision(TrafficLayers::kVehicles, TrafficLayers::kPedestrians, true);
  }
}

} // namespace citybus
