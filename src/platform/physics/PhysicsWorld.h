#pragma once

#include "platform/core/FrameHooks.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace citybus {

class Collider;
class Component;
class PhysicsWheel;
class RigidBody;
namespace bullet {
class BulletWorld;
class ContactTracker;
class WheelSolver;
struct BodyState;
struct ColliderState;
} // namespace bullet

// The game's physics: rigid bodies, colliders and wheels of the scenes, one step per fixed step,
// and the contact reports of each step delivered after it. The program makes one, hands it to
// the engine as its stepper and as Services().physics; components join it as they enter the
// world and leave it as they leave. It may go before the engine does: it then lets go of the
// components still registered, which take no further part in physics.
class PhysicsWorld : public PhysicsStepper {
public:
  static constexpr std::uint32_t kAllLayers = LayerMatrix::kAll;
  static constexpr float kMaxRayDistance = 10000.0f;

  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  // Exactly one step of fixedDeltaTime seconds, without interpolation; the reports it finds wait
  // for DispatchReports.
  void Step(float fixedDeltaTime) override;
  // Trigger enter/stay/exit and collision enter of the last step, to both sides, in a stable
  // order. A collider that leaves the world meanwhile gets nothing more, and gives its partners
  // neither a stay nor an exit.
  void DispatchReports() override;

  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity);

  // The nearest collider along the ray within maxDistance, among the layers in layerMask;
  // triggers count unless hitTriggers is false. Colliders that came or went since the last step
  // count at once; a transform the game moved is seen from the next step on.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = kMaxRayDistance,
                                    std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

  // Symmetric; takes effect from the next step (or ray). Layers 8 and 12 start out ignoring each
  // other.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const { return !layers_.Collides(a, b); }
  const LayerMatrix& Layers() const { return layers_; }

  std::uint64_t StepCount() const { return steps_; }
  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t ColliderCount() const { return colliders_.size(); }

private:
  friend class Collider;
  friend class RigidBody;
  friend class PhysicsWheel;
  friend class bullet::WheelSolver;

  // The world of the component's engine, or nullptr (logged once) when the program set none.
  static PhysicsWorld* Of(const Component& component);

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void AddWheel(PhysicsWheel& wheel);
  void RemoveWheel(PhysicsWheel& wheel);

  // Brings Bullet up to date with what the components now say; `full` also looks for what the
  // game moved or edited (once per step), otherwise only for what came and went (before a ray).
  void Flush(bool full);
  void ResolveOwners();
  bullet::BodyState* FindOwner(const Component& component) const;
  void SyncCollider(bullet::ColliderState& state);
  void PlaceOwnObject(bullet::ColliderState& state);
  void DropOwnObject(bullet::ColliderState& state);
  void RebuildBody(bullet::BodyState& body);
  void BodyBits(const bullet::BodyState& body, std::uint32_t& group, std::uint32_t& mask) const;
  void RefreshFilters();
  void ResolveWheels();

  void SetHeld(bullet::BodyState& body, bool held);
  float CheckedDrag(bullet::BodyState& body, float drag);
  void PrepareBody(bullet::BodyState& body, float h);
  void GuardBody(bullet::BodyState& body);
  void FinishBody(bullet::BodyState& body);
  void WriteBack(bullet::BodyState& body);
  void ResetToLastFinite(bullet::BodyState& body, const char* what);
  void MoveAttachedTriggers();
  void UpdateMovingAabbs();

  std::unique_ptr<bullet::BulletWorld> bullet_;
  std::unique_ptr<bullet::ContactTracker> contacts_;
  std::unique_ptr<bullet::WheelSolver> wheelSolver_;
  LayerMatrix layers_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<std::unique_ptr<bullet::BodyState>> bodies_;
  std::vector<std::unique_ptr<bullet::ColliderState>> colliders_;
  std::unordered_map<std::uint64_t, bullet::ColliderState*> liveColliders_;
  std::vector<PhysicsWheel*> wheels_;
  std::uint64_t nextColliderId_ = 1;
  std::uint64_t steps_ = 0;
  bool ownersDirty_ = false;
  bool structureDirty_ = false;
  bool filtersDirty_ = false;
  bool wheelsDirty_ = false;
  bool aabbsStale_ = false;
  bool reportedBadStep_ = false;
};

} // namespace citybus
