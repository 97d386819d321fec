#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace citybus::bullet {

// Rays through Bullet's broadphase, tested against boxes (alone or as parts of a compound)
// exactly, by slabs, instead of by Bullet's iterative convex cast: a few multiplications a box,
// the hit point and face normal exact on boxes of any length. Other shapes go to Bullet's own
// test. A ray that starts inside a box does not see it, except from within the box's margin of
// a face while heading in through it (a wheel resting a hair too deep still stands on it).
class BoxRayCaster {
public:
  static void Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result);

  // Where along from..to (0..1) the ray enters an axis-aligned box of these half extents centred
  // on the origin, and the face's outward normal; false when it misses within `within`.
  static bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& half,
                       btScalar skin, btScalar within, btScalar& fraction, btVector3& normal);
};

} // namespace citybus::bullet
