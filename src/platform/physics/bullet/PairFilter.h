#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class btCollisionShape;

namespace citybus::bullet {

// Which pairs of collision objects Bullet looks at: their layers must collide, and at least one
// must belong to a body (statics never meet statics), and not the same body (its own trigger).
class PairFilter : public btOverlapFilterCallback {
public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

  // The same layer test for two shapes, one of them a part of a body's compound shape: a body
  // may carry colliders on several layers. Installed as Bullet's compound part callbacks.
  static bool PartsCollide(const btCollisionShape* a, const btCollisionShape* b);
  static void InstallPartCallbacks();
};

} // namespace citybus::bullet
