/*
 * Collects the nearest ray hit that passes the layer, trigger and body filters. needsCollision
 * rejects whole objects cheaply before their shapes are tested; addSingleResult then finds the
 * collider actually hit and applies the exact filter. A refused hit leaves the closest fraction as
 * it was, so the ray goes on through that collider.
 */
#include "platform/physics/bullet/RayQuery.h"

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/bullet/ColliderState.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace citybus::bullet {

RayQuery::RayQuery(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                   bool hitTriggers, const BodyState* exclude)
    : from_(from), to_(to), layerMask_(layerMask), hitTriggers_(hitTriggers), exclude_(exclude) {
  m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool RayQuery::needsCollision(btBroadphaseProxy* proxy) const {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  // The object's user pointer is compared with the excluded body, so all parts of the body are
  // skipped along with any object that carries the same pointer.
  if (exclude_ != nullptr && object->getUserPointer() == exclude_) {
    return false;
  }
  // A body's group holds the layers of all its parts; each part is checked on its hit.
  return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask_) != 0;
}

bool RayQuery::Counts(const ColliderState* state) const {
  return state != nullptr && (hitTriggers_ || !state->trigger) &&
         (LayerMatrix::Bit(state->layer) & layerMask_) != 0;
}

namespace {

// A box's face normal, exactly: the cast's own normal tilts by up to 1e-4 on long boxes, which
// is enough for a suspension on it to push a bus sideways.
btVector3 BoxFaceNormal(const btBoxShape& box, const btTransform& pose, const btVector3& point) {
  const btVector3 local = pose.invXform(point);
  const btVector3 half = box.getHalfExtentsWithMargin();
  int axis = 0;
  btScalar best = -1;
  for (int i = 0; i < 3; ++i) {
    // Dividing by the half extent makes a point on a face reach about 1 on that axis. With half
    // extents (1, 1, 6) and a local point (0.2, 1, 3) the reaches are 0.2, 1 and 0.5, so y wins
    // although z is the larger coordinate.
    const btScalar reach = btFabs(local[i]) / half[i];
    if (reach > best) {
      best = reach;
      axis = i;
    }
  }
  btVector3 normal(0, 0, 0);
  normal[axis] = local[axis] < 0 ? -1 : 1;
  return pose.getBasis() * normal;
}

} // namespace

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                   bool normalInWorldSpace) {
  const btCollisionObject* object = result.m_collisionObject;
  const btCollisionShape* shape = object->getCollisionShape();
  btTransform pose = object->getWorldTransform();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // For a compound the triangle index holds the child index. Without shape info it becomes -1,
    // no collider is found and the hit is not counted.
    const int part =
        result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    const bool valid = part >= 0 && part < compound->getNumChildShapes();
    shape = valid ? compound->getChildShape(part) : nullptr;
    if (valid) {
      pose = pose * compound->getChildTransform(part);
    }
  }
  auto* state = shape != nullptr ? static_cast<ColliderState*>(shape->getUserPointer()) : nullptr;
  if (!Counts(state)) {
    return m_closestHitFraction; // passed through; a farther hit may still count
  }
  // The fraction is stored without a comparison, so callers must offer only hits nearer than the
  // current one, as Visitor::TestBox does through its limit.
  m_closestHitFraction = result.m_hitFraction;
  m_collisionObject = object;
  hit_ = state;
  // A box's normal is worked out afresh from the hit point in the part's own pose, whichever test
  // found the hit. Other shapes keep the reported normal, rotated to world space when it arrives
  // in the object's frame.
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    normal_ = BoxFaceNormal(*static_cast<const btBoxShape*>(shape), pose, HitPoint());
  } else {
    normal_ = normalInWorldSpace ? result.m_hitNormalLocal
                                 : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    normal_.safeNormalize();
  }
  return result.m_hitFraction;
}

} // namespace citybus::bullet
