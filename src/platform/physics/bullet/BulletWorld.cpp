#include "platform/physics/bullet/BulletWorld.h"

namespace citybus::bullet {
namespace {

int Bits(std::uint32_t bits) {
  return static_cast<int>(bits); // Bullet keeps the 32 layer bits in an int
}

} // namespace

BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // Gravity is added by the game's step itself (after drag, before the wheels), so Bullet's is
  // never used; statics do not move unless told, so their boxes are not refreshed every step.
  world_->setGravity(btVector3(0, 0, 0));
  world_->setForceUpdateAllAabbs(false);
  PairFilter::InstallPartCallbacks();
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::Add(btRigidBody& body, std::uint32_t group, std::uint32_t mask) {
  world_->addRigidBody(&body, Bits(group), Bits(mask));
}

void BulletWorld::Add(btCollisionObject& object, std::uint32_t group, std::uint32_t mask) {
  world_->addCollisionObject(&object, Bits(group), Bits(mask));
}

void BulletWorld::Remove(btCollisionObject& object) {
  if (btRigidBody* body = btRigidBody::upcast(&object)) {
    world_->removeRigidBody(body);
  } else {
    world_->removeCollisionObject(&object);
  }
}

void BulletWorld::Refilter(btCollisionObject& object, std::uint32_t group, std::uint32_t mask) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (proxy == nullptr) {
    return;
  }
  proxy->m_collisionFilterGroup = Bits(group);
  proxy->m_collisionFilterMask = Bits(mask);
  world_->refreshBroadphaseProxy(&object);
}

} // namespace citybus::bullet
