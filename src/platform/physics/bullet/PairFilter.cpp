/*
 * Filters collision pairs in two stages. The broadphase stage compares the layer bits and owners
 * of whole objects; the part stage then asks the layer matrix about single colliders, because a
 * body's bits may cover several layers of which only some collide with the other side.
 */
#include "platform/physics/bullet/PairFilter.h"

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/bullet/ColliderState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace citybus::bullet {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
  // Both directions must agree: if the first object's mask includes the second's group but not the
  // reverse, the pair is dropped.
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
      (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const void* body0 = object0->getUserPointer();
  const void* body1 = object1->getUserPointer();
  return body0 != body1; // both static (null), or the same body and its own trigger
}

bool PairFilter::PartsCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* stateA = static_cast<const ColliderState*>(a->getUserPointer());
  const auto* stateB = static_cast<const ColliderState*>(b->getUserPointer());
  if (stateA == nullptr || stateB == nullptr) {
    return false; // a part whose collider has just left the world
  }
  return stateA->layers->Collides(stateA->layer, stateB->layer);
}

void PairFilter::InstallPartCallbacks() {
  // These are Bullet globals, so they apply to every world in the process. The first covers a
  // compound against a single shape, the second two compounds.
  gCompoundChildShapePairCallback = &PairFilter::PartsCollide;
  gCompoundCompoundChildShapePairCallback = &PairFilter::PartsCollide;
}

} // namespace citybus::bullet
