/*
 * Casts a ray at the objects the broadphase finds along it, solving boxes by slab arithmetic and
 * leaving other shapes to Bullet. The visitor is called per candidate, asks the result callback
 * whether to test it, then picks the route by shape type. The box route moves the ray into the
 * box's frame, solves it there and turns the normal back to world space. Both routes report to the
 * same result object, whose closest fraction narrows what later candidates can still hit.
 */
#include "platform/physics/bullet/BoxRayCaster.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace citybus::bullet {
namespace {

// A ray started within a face's margin while heading in: a hit at once on that face.
bool StartsOnFace(const btVector3& from, const btVector3& direction, const btVector3& half,
                  btScalar skin, btVector3& normal) {
  int axis = 0;
  btScalar depth = BT_LARGE_FLOAT;
  // The nearest face is on the axis with the least depth left. With half extents of 1, a skin of
  // 0.04 and a start at y = 0.97, the depth is 0.03 and a downward ray hits with normal +y; from y
  // = 0.9 the depth of 0.1 exceeds the skin and nothing is hit.
  for (int i = 0; i < 3; ++i) {
    const btScalar d = half[i] - btFabs(from[i]);
    if (d < depth) {
      depth = d;
      axis = i;
    }
  }
  const btScalar outward = from[axis] < 0 ? -1 : 1;
  if (depth > skin || direction[axis] * outward >= 0) {
    return false;
  }
  normal.setZero();
  normal[axis] = outward;
  return true;
}

class Visitor : public btBroadphaseRayCallback {
public:
  Visitor(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : from_(from), to_(to), result_(result) {
    const btVector3 direction = (to - from).normalized();
    // The broadphase tree reads these base class fields for its own slab tests. A zero component
    // gets a huge inverse instead of a division by zero, and the sign picks which box bound comes
    // first on that axis.
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
    }
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) {
      return false; // nothing can come nearer
    }
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (result_.needsCollision(object->getBroadphaseHandle())) {
      Test(*object);
    }
    return true;
  }

private:
  void Test(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      TestBox(object, *static_cast<const btBoxShape*>(shape), pose, nullptr);
      return;
    }
    // One child that is not a box sends the whole compound to Bullet, so a compound is never
    // tested half by each route.
    if (shape->isCompound() && AllBoxes(*static_cast<const btCompoundShape*>(shape))) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // The child index travels in the triangle index field, where RayQuery::addSingleResult
        // reads it to find the part.
        btCollisionWorld::LocalShapeInfo part{-1, i};
        TestBox(object, *static_cast<const btBoxShape*>(compound->getChildShape(i)),
                pose * compound->getChildTransform(i), &part);
      }
      return;
    }
    btTransform fromPose;
    btTransform toPose;
    fromPose.setIdentity();
    toPose.setIdentity();
    fromPose.setOrigin(from_);
    toPose.setOrigin(to_);
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(&object),
                                    shape, pose, result_);
  }

  static bool AllBoxes(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        return false;
      }
    }
    return true;
  }

  void TestBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& pose,
               btCollisionWorld::LocalShapeInfo* part) {
    btScalar fraction = 0;
    btVector3 normal;
    // A rigid transform keeps ratios along the ray, so the local fraction holds in world space
    // too. Passing the closest fraction as the limit means that only a nearer hit is reported.
    if (!BoxRayCaster::EnterBox(pose.invXform(from_), pose.invXform(to_),
                                box.getHalfExtentsWithMargin(), box.getMargin(),
                                result_.m_closestHitFraction, fraction, normal)) {
      return;
    }
    btCollisionWorld::LocalRayResult hit(&object, part, pose.getBasis() * normal, fraction);
    result_.addSingleResult(hit, true);
  }

  btVector3 from_;
  btVector3 to_;
  btCollisionWorld::RayResultCallback& result_;
};

} // namespace

bool BoxRayCaster::EnterBox(const btVector3& from, const btVector3& to, const btVector3& half,
                            btScalar skin, btScalar within, btScalar& fraction, btVector3& normal) {
  const btVector3 direction = to - from;
  btScalar enter = -BT_LARGE_FLOAT;
  btScalar leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (direction[i] == 0) {
      if (btFabs(from[i]) > half[i]) {
        return false; // parallel to this slab and outside it
      }
      continue;
    }
    // For x from -3 to 1 and a half extent of 1, the inverse is 0.25, near is 0.5 and far is 1.
    // Going from 3 to -1 gives 1 and 0.5, hence the swap.
    const btScalar inverse = 1 / direction[i];
    btScalar near = (-half[i] - from[i]) * inverse;
    btScalar far = (half[i] - from[i]) * inverse;
    if (near > far) {
      std::swap(near, far);
    }
    // The ray is inside the box only once it is inside all slabs, so the last entry counts and its
    // axis names the face hit.
    if (near > enter) {
      enter = near;
      axis = i;
    }
    leave = std::min(leave, far);
    if (enter > leave) {
      return false;
    }
  }
  if (leave < 0 || axis < 0) {
    return false; // behind the start, or no direction at all
  }
  if (enter < 0) {
    // Started inside.
    if (!StartsOnFace(from, direction, half, skin, normal)) {
      return false;
    }
    fraction = 0;
    // A hit at fraction 0 is still refused when the limit is already 0.
    return within > 0;
  }
  // An equal fraction is refused, so of two faces at the same distance the first one tested stays.
  if (enter >= within) {
    return false;
  }
  fraction = enter;
  normal.setZero();
  normal[axis] = direction[axis] > 0 ? -1 : 1;
  return true;
}

void BoxRayCaster::Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                        btCollisionWorld::RayResultCallback& result) {
  Visitor visitor(from, to, result);
  world.getBroadphase()->rayTest(from, to, visitor);
}

} // namespace citybus::bullet
