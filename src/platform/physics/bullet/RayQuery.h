#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <cstdint>

namespace citybus::bullet {

struct BodyState;
struct ColliderState;

// Bullet's closest-hit ray, told which colliders count: those on the layers in the mask, not
// triggers unless asked, never the parts of an excluded body (a wheel's own). Rays use the GJK
// cast, which stays within millimetres on long boxes.
class RayQuery : public btCollisionWorld::RayResultCallback {
public:
  RayQuery(const btVector3& from, const btVector3& to, std::uint32_t layerMask, bool hitTriggers,
           const BodyState* exclude);

  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normalInWorldSpace) override;

  ColliderState* HitCollider() const { return hit_; }
  btVector3 HitPoint() const { return from_.lerp(to_, m_closestHitFraction); }
  const btVector3& HitNormal() const { return normal_; }

private:
  bool Counts(const ColliderState* state) const;

  btVector3 from_;
  btVector3 to_;
  std::uint32_t layerMask_;
  bool hitTriggers_;
  const BodyState* exclude_;
  ColliderState* hit_ = nullptr;
  btVector3 normal_{0, 0, 0};
};

} // namespace citybus::bullet
