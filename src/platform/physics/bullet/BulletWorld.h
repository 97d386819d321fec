#pragma once

#include "platform/physics/bullet/PairFilter.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <cstdint>
#include <memory>

namespace citybus::bullet {

// Bullet's world and the machinery it needs, with the game's pair filter installed. Every
// object goes in with explicit layer bits: group = its layers, mask = the layers they meet.
class BulletWorld {
public:
  BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;
  ~BulletWorld();

  btDiscreteDynamicsWorld& World() { return *world_; }
  btCollisionDispatcher& Dispatcher() { return *dispatcher_; }

  void Add(btRigidBody& body, std::uint32_t group, std::uint32_t mask);
  void Add(btCollisionObject& object, std::uint32_t group, std::uint32_t mask);
  void Remove(btCollisionObject& object);
  // New layer bits: the object's pairs are dropped and found again under them.
  void Refilter(btCollisionObject& object, std::uint32_t group, std::uint32_t mask);

private:
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  PairFilter filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

} // namespace citybus::bullet
