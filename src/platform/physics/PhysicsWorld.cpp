/*
 * Mirrors the scene's bodies, colliders and wheels into a Bullet world, steps it and copies the
 * results back to the transforms. Registration mostly records state and raises dirty flags; Flush
 * then resolves owners, places colliders, rebuilds compound shapes, refilters and assigns wheels,
 * in that order. Step runs a full Flush, prepares bodies, solves wheels, simulates, writes poses
 * back and gathers contacts, which DispatchReports hands out separately. Solid colliders under a
 * body become parts of its compound; static colliders and triggers get collision objects of their
 * own. Bullet places a body by its centre of mass, so comFrame converts between that and the
 * object's pose.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/BodyState.h"
#include "platform/physics/bullet/BoxRayCaster.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ColliderState.h"
#include "platform/physics/bullet/ContactTracker.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/MassProperties.h"
#include "platform/physics/bullet/PoseMath.h"
#include "platform/physics/bullet/RayQuery.h"
#include "platform/physics/bullet/WheelSolver.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {

using bullet::BodyState;
using bullet::ColliderState;

// wheelSolver_ is built from bullet_'s world, and members are initialised in the order they are
// declared, so bullet_ must stay declared before wheelSolver_.
PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<bullet::BulletWorld>()),
      contacts_(std::make_unique<bullet::ContactTracker>()),
      wheelSolver_(std::make_unique<bullet::WheelSolver>(bullet_->World())) {
  // The project's standing rule: these two layers pass through each other.
  layers_.SetIgnored(8, 12, true);
}

// Components may outlive the world, so their pointers back to it are cleared; their own
// destructors then see a null world_ and skip removal. Objects leave Bullet before the shapes and
// bodies they use are freed.
PhysicsWorld::~PhysicsWorld() {
  for (auto& state : colliders_) {
    DropOwnObject(*state);
    state->collider->world_ = nullptr;
    state->collider->state_ = nullptr;
  }
  for (auto& state : bodies_) {
    if (state->inWorld) {
      bullet_->Remove(*state->body);
    }
    state->component->world_ = nullptr;
    state->component->state_ = nullptr;
  }
  for (PhysicsWheel* wheel : wheels_) {
    wheel->world_ = nullptr;
    wheel->body_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
}

PhysicsWorld* PhysicsWorld::Of(const Component& component) {
  PhysicsWorld* world = component.GetEngine().Services().physics;
  // Static, so the warning appears once in the whole run and not once for each component that
  // asks.
  static bool reported = false;
  if (world == nullptr && !reported) {
    reported = true;
    Log::For("physics")->warn("no physics world was set up: bodies, colliders and wheels do "
                              "nothing");
  }
  return world;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    Log::For("physics")->error("gravity must be finite; kept ({}, {}, {})", gravity_.x, gravity_.y,
                               gravity_.z);
    return;
  }
  // Bullet's own gravity is not touched. PrepareBody and the wheel solver are given this value on
  // each step, so a change takes effect at the next one.
  gravity_ = gravity;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!layers_.SetIgnored(a, b, ignore)) {
    Log::For("physics")->error("IgnoreLayerCollision({}, {}): layers are 0 to 31; nothing changed",
                               a, b);
    return;
  }
  // The matrix has changed, but objects already in Bullet still carry their old masks until the
  // next Flush runs RefreshFilters.
  filtersDirty_ = true;
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
  // Nothing is put into Bullet yet. The collider's owner and placement are worked out at the next
  // Flush, when the rest of its object's components have had a chance to register too.
  auto state = std::make_unique<ColliderState>();
  state->collider = &collider;
  // Ids count upwards and are not handed out again on removal, so a report gathered for a removed
  // collider cannot be taken for a newer one that happens to reuse its memory.
  state->id = nextColliderId_++;
  state->layers = &layers_;
  collider.world_ = this;
  collider.state_ = state.get();
  liveColliders_[state->id] = state.get();
  colliders_.push_back(std::move(state));
  ownersDirty_ = true;
  structureDirty_ = true;
}

// Needs a registered collider, as state_ is used without a check. The state is erased last because
// contacts, shapes and the owner have to be detached through it first.
void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderState* state = collider.state_;
  contacts_->Forget(state->id);
  liveColliders_.erase(state->id);
  DropOwnObject(*state);
  if (state->part != nullptr) {
    state->part->setUserPointer(nullptr); // out of every contact and ray until the rebuild
  }
  if (state->owner != nullptr) {
    // The box stays in the compound, without a collider behind it, until the rebuild this asks for
    // leaves it out and works out the mass properties again.
    state->owner->dirty = true;
  }
  structureDirty_ = true;
  collider.world_ = nullptr;
  collider.state_ = nullptr;
  std::erase_if(colliders_, [state](const auto& s) { return s.get() == state; });
}

void PhysicsWorld::AddBody(RigidBody& component) {
  auto state = std::make_unique<BodyState>();
  state->component = &component;
  state->compound = std::make_unique<btCompoundShape>();
  // Mass 1 and this inertia are placeholders; RebuildBody sets the real values along with the
  // shape before it adds the body to Bullet.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, state->compound.get(),
                                                btVector3(1, 1, 1));
  state->body = std::make_unique<btRigidBody>(info);
  state->body->setUserPointer(state.get());
  // PrepareBody adds gravity to the velocity itself, so Bullet must not add it a second time.
  state->body->setFlags(state->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  state->body->setGravity(btVector3(0, 0, 0));
  state->body->forceActivationState(DISABLE_DEACTIVATION);
  const Transform& t = component.GetTransform();
  state->body->setWorldTransform(bullet::ToBt(t.Position(), t.Rotation()));
  component.world_ = this;
  component.state_ = state.get();
  bodies_.push_back(std::move(state));
  // Colliders and wheels at or below this object may now have a nearer body than before, so owners
  // are looked up again.
  ownersDirty_ = true;
  wheelsDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& component) {
  BodyState* state = component.state_;
  if (state->inWorld) {
    bullet_->Remove(*state->body);
  }
  // The box parts and the body pointer die with the state, so each collider lets go of them now.
  // Clearing placed makes the next Flush place the collider again, as a static one or under a body
  // further up.
  for (auto& collider : colliders_) {
    if (collider->owner == state) {
      DropOwnObject(*collider);
      collider->part = nullptr; // freed with the body
      collider->owner = nullptr;
      collider->placed = false;
    }
  }
  for (PhysicsWheel* wheel : wheels_) {
    if (wheel->body_ == &component) {
      wheel->body_ = nullptr;
    }
  }
  component.world_ = nullptr;
  component.state_ = nullptr;
  // The state goes after the links to it have been cut. With world_ already null, FindOwner will
  // pass over this component even if it is still on its object.
  std::erase_if(bodies_, [state](const auto& s) { return s.get() == state; });
  ownersDirty_ = true;
  wheelsDirty_ = true;
}

void PhysicsWorld::AddWheel(PhysicsWheel& wheel) {
  wheel.world_ = this;
  wheels_.push_back(&wheel);
  wheelsDirty_ = true;
}

void PhysicsWorld::RemoveWheel(PhysicsWheel& wheel) {
  std::erase(wheels_, &wheel);
  // Taken out of the body's list at once and not at the next Flush, since the solver works from
  // that list and the wheel may be about to be destroyed.
  for (auto& body : bodies_) {
    std::erase(body->wheels, &wheel);
  }
  wheel.world_ = nullptr;
  wheel.body_ = nullptr;
  wheel.grounded_ = false;
}

// ---- Bringing Bullet up to date --------------------------------------------------------------

BodyState* PhysicsWorld::FindOwner(const Component& component) const {
  // The search starts at the component's own object and goes up, so the nearest body wins. A body
  // not registered with this world is passed over and the search continues above it.
  for (const SceneObject* o = &component.Object(); o != nullptr; o = o->Parent()) {
    const RigidBody* body = o->GetComponent<RigidBody>();
    if (body != nullptr && body->world_ == this) {
      return body->state_;
    }
  }
  return nullptr;
}

void PhysicsWorld::ResolveOwners() {
  for (auto& state : colliders_) {
    BodyState* owner = FindOwner(*state->collider);
    // Most of the work below would force a rebuild, so colliders whose owner is unchanged are left
    // alone.
    if (owner == state->owner) {
      continue;
    }
    // An own object was placed as static or relative to the old owner, so it cannot be kept.
    DropOwnObject(*state);
    if (state->part != nullptr) {
      state->part->setUserPointer(nullptr);
      state->part = nullptr;
    }
    if (state->owner != nullptr) {
      // Both bodies need rebuilding: the old one to lose the box, the new one to gain it.
      // RemoveBody clears owner, so a pointer still set here refers to a registered body.
      state->owner->dirty = true;
    }
    state->owner = owner;
    if (owner != nullptr) {
      owner->dirty = true;
    }
    // The stored placement was relative to the old owner; clearing placed stops SyncCollider from
    // comparing the new one with it.
    state->placed = false;
  }
  ownersDirty_ = false;
}

namespace {

glm::vec3 ScaleOf(const glm::mat4& m) {
  bullet::RigidPose pose;
  glm::vec3 scale;
  bullet::Decompose(m, pose, scale);
  return scale;
}

bool Finite(const ColliderShape& shape) {
  // One sum checks both vectors: an infinite or NaN component leaves its sum infinite or NaN, even
  // when opposite infinities meet.
  const glm::vec3 sum = shape.size + shape.center;
  return std::isfinite(sum.x) && std::isfinite(sum.y) && std::isfinite(sum.z);
}

// Takes absolute values because a mirrored scale gives negative extents, and keeps at least 1 mm
// per half side so that a flat box still has volume. The margin is a fifth of the smallest half
// side, up to 0.04: a half side of 0.1 gives 0.02, while 0.2 or more gives the full 0.04.
std::unique_ptr<btBoxShape> MakeBox(const btVector3& halfExtents) {
  btVector3 half = halfExtents.absolute();
  half.setMax(btVector3(1e-3f, 1e-3f, 1e-3f));
  auto box = std::make_unique<btBoxShape>(half);
  // The margin lives inside the box; thin boxes get a thinner one.
  box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * half[half.minAxis()]));
  return box;
}

} // namespace

// Compares the collider with what was last placed and does the least that brings Bullet up to
// date: nothing, moving a static object, marking the owning body for a rebuild, or making a new
// object.
void PhysicsWorld::SyncCollider(ColliderState& state) {
  Collider& collider = *state.collider;
  const ColliderShape shape = collider.Shape();
  const bool trigger = collider.isTrigger;
  const int layer = collider.Object().Layer();
  // Relative to the owner where there is one, so a body that moves with its colliders does not
  // count as a change to them.
  const glm::mat4 placement =
      state.owner != nullptr
          ? bullet::RelativeMatrix(collider.GetTransform(), state.owner->component->GetTransform())
          : collider.GetTransform().LocalToWorld();
  const bool sameKind =
      state.placed && shape == state.shape && trigger == state.trigger && layer == state.layer;
  if (sameKind && placement == state.placement) {
    return;
  }
  // The last good placement stays in use. A collider that never had one keeps placed false and is
  // tried again at each Flush that gets this far.
  if (!bullet::Finite(placement) || !Finite(shape)) {
    if (!state.reportedBadPose) {
      state.reportedBadPose = true;
      Log::For("physics")->error("{}: collider pose or size is not finite; left where it was",
                                 collider.Object().Path());
    }
    return;
  }
  // A static collider the game moved keeps its shape and only goes somewhere else.
  const bool staticMove = sameKind && state.object != nullptr && state.owner == nullptr &&
                          ScaleOf(placement) == ScaleOf(state.placement);
  state.shape = shape;
  state.trigger = trigger;
  state.layer = layer;
  state.placement = placement;
  state.placed = true;
  // Moving the object avoids making a new shape and adding it to Bullet again. It depends on the
  // scale being unchanged, as the scale is built into the box.
  if (staticMove) {
    bullet::RigidPose pose;
    glm::vec3 scale;
    bullet::Decompose(placement, pose, scale);
    const glm::vec3 centre = glm::vec3(placement * glm::vec4(shape.center, 1.0f));
    state.object->setWorldTransform(bullet::ToBt(centre, pose.rotation));
    // UpdateMovingAabbs skips static colliders, so without this rays and contacts would go on
    // looking for the box at its old place.
    bullet_->World().updateSingleAabb(state.object.get());
    return;
  }
  if (state.owner != nullptr && !trigger) {
    // A solid collider that was a trigger until now still has an object of its own; left in place,
    // it would exist twice once the body is rebuilt.
    DropOwnObject(state);
    state.owner->dirty = true; // a part of the body's compound shape
    return;
  }
  // The collider was a solid part and has become a trigger. Its box is disowned at once and leaves
  // the compound at the rebuild. A part exists just while there is an owner, so owner is not null
  // here.
  if (state.part != nullptr) {
    state.part->setUserPointer(nullptr);
    state.part = nullptr;
    state.owner->dirty = true;
  }
  PlaceOwnObject(state);
}

void PhysicsWorld::PlaceOwnObject(ColliderState& state) {
  DropOwnObject(state);
  // The body's pose carries no scale, so the object's scale is applied here. With a scale of 2, a
  // collider placed 1 unit along x ends up 2 m from the object's origin.
  const glm::mat4 m = state.owner != nullptr
                          ? glm::scale(glm::mat4(1.0f), state.owner->objectScale) * state.placement
                          : state.placement;
  bullet::RigidPose pose;
  glm::vec3 scale;
  bullet::Decompose(m, pose, scale);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(state.shape.center, 1.0f));
  const btTransform shapePose = bullet::ToBt(centre, pose.rotation);

  state.ownShape = MakeBox(bullet::ToBt(state.shape.size * scale * 0.5f));
  // The shape points to its collider's state and the object to its body's, or to null when static.
  // RebuildBody marks compound boxes the same way, so a shape leads to its collider in both cases.
  state.ownShape->setUserPointer(&state);
  state.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *state.object;
  object.setCollisionShape(state.ownShape.get());
  object.setUserPointer(state.owner);
  int flags = state.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (state.owner != nullptr) {
    // A trigger carried by a body: moved to the body's pose around every step.
    state.offset = state.owner->comFrame.inverse() * shapePose;
    // offset runs from the centre of mass to the box, so multiplying it by the body's transform
    // gives the box in the world. MoveAttachedTriggers repeats this as the body moves.
    object.setWorldTransform(state.owner->body->getWorldTransform() * state.offset);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    object.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    object.setWorldTransform(shapePose);
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object.forceActivationState(ISLAND_SLEEPING); // statics only move when told
  }
  object.setCollisionFlags(flags);
  bullet_->Add(object, LayerMatrix::Bit(state.layer), layers_.Row(state.layer));
  bullet_->World().updateSingleAabb(&object);
}

// The object leaves Bullet before it is destroyed, and the shape goes after the object that points
// to it. Does nothing when there is no own object, so callers need not check.
void PhysicsWorld::DropOwnObject(ColliderState& state) {
  if (state.object != nullptr) {
    bullet_->Remove(*state.object);
    state.object.reset();
    state.ownShape.reset();
  }
}

namespace {

// Equal, or both not numbers: the game has not touched the field since it was last seen.
bool Same(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// Bullet filters a body as a whole, so the bits of all its solid parts are joined. Parts on layers
// 3 and 5 put the body in both groups, and its mask covers whatever either layer collides with. A
// body without parts uses its object's layer. Needs part to be up to date, so RebuildBody calls it
// after making the boxes.
void PhysicsWorld::BodyBits(const BodyState& body, std::uint32_t& group,
                            std::uint32_t& mask) const {
  group = 0;
  mask = 0;
  for (const auto& state : colliders_) {
    if (state->owner == &body && state->part != nullptr) {
      group |= LayerMatrix::Bit(state->layer);
      mask |= layers_.Row(state->layer);
    }
  }
  if (group == 0) {
    const int layer = body.component->Object().Layer();
    group = LayerMatrix::Bit(layer);
    mask = layers_.Row(layer);
  }
}

namespace {

// Gives the marker's position along the body's axes with the object's scale applied, the same
// space as the box poses in RebuildBody. An empty result leaves the choice to
// ComputeMassProperties.
std::optional<btVector3> MarkerPosition(BodyState& body) {
  const RigidBody& component = *body.component;
  const Transform* marker = component.centerOfMassMarker;
  if (marker == nullptr) {
    return std::nullopt;
  }
  const Transform& t = component.GetTransform();
  if (marker->Object().IsDead() || !marker->IsChildOf(t)) {
    if (!body.reportedBadMarker) {
      body.reportedBadMarker = true;
      Log::For("physics")->error("{}: the centre of mass marker must be a live descendant; the "
                                 "middle of the colliders is used instead",
                                 component.Object().Path());
    }
    return std::nullopt;
  }
  const glm::mat4 m =
      glm::scale(glm::mat4(1.0f), body.objectScale) * bullet::RelativeMatrix(*marker, t);
  return bullet::ToBt(glm::vec3(m[3]));
}

} // namespace

// Makes the compound shape, mass and inertia from the colliders that belong to this body, then
// puts it back into Bullet at the pose of its object. Colliders must have been synced first,
// because their stored placement and shape are used.
void PhysicsWorld::RebuildBody(BodyState& b) {
  RigidBody& component = *b.component;
  const Transform& t = component.GetTransform();
  // The raw value is remembered even when it is refused. Otherwise Flush would see a difference at
  // each step and rebuild the body again and again.
  b.seenMass = component.mass;
  if (std::isfinite(component.mass) && component.mass > 0) {
    b.mass = component.mass;
  } else if (!b.reportedBadMass) {
    b.reportedBadMass = true;
    Log::For("physics")->error("{}: mass must be above 0 and finite; kept {} kg",
                               component.Object().Path(), b.mass);
  }
  bullet::RigidPose objectPose;
  bullet::Decompose(t.LocalToWorld(), objectPose, b.objectScale);
  const glm::mat4 toObject = glm::scale(glm::mat4(1.0f), b.objectScale);

  std::vector<bullet::BoxPart> boxes;
  std::vector<ColliderState*> owners;
  for (auto& state : colliders_) {
    if (state->owner != &b) {
      continue;
    }
    // The old boxes are freed further down, so pointers to them are dropped even for colliders
    // that get no new box.
    state->part = nullptr;
    if (!state->placed || state->trigger) {
      continue;
    }
    const glm::mat4 m = toObject * state->placement;
    bullet::RigidPose pose;
    glm::vec3 scale;
    bullet::Decompose(m, pose, scale);
    const glm::vec3 centre = glm::vec3(m * glm::vec4(state->shape.center, 1.0f));
    boxes.push_back({bullet::ToBt(centre, pose.rotation),
                     bullet::ToBt(glm::abs(state->shape.size * scale) * 0.5f)});
    owners.push_back(state.get());
  }
  b.marker = component.centerOfMassMarker;
  const bullet::MassProperties mass =
      bullet::ComputeMassProperties(boxes, b.mass, MarkerPosition(b));

  auto compound = std::make_unique<btCompoundShape>();
  // A btCompoundShape does not own its children, so parts keeps the boxes alive as long as the
  // compound uses them.
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::unique_ptr<btBoxShape> box = MakeBox(boxes[i].halfExtents);
    box->setUserPointer(owners[i]);
    owners[i]->part = box.get();
    // Child poses are taken from the centre of mass, which is the origin of a Bullet body. With
    // the centre at x = 0.4, a box at x = 1 becomes a child at x = 0.6.
    compound->addChildShape(mass.comFrame.inverse() * boxes[i].pose, box.get());
    parts.push_back(std::move(box));
  }
  // Taken out before its shape, mass and filter change, and added again below with the new values.
  if (b.inWorld) {
    bullet_->Remove(*b.body);
  }
  btRigidBody& body = *b.body;
  // The order matters: the body gets the new shape before the old compound is freed, and the old
  // compound goes before the boxes it points to.
  body.setCollisionShape(compound.get());
  b.compound = std::move(compound);
  b.parts = std::move(parts);
  b.comFrame = mass.comFrame;
  b.inertia = mass.inertia;
  // Always added as a moving body, so Bullet keeps stepping it even while it is held.
  body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  body.setMassProps(b.mass, b.inertia);
  const btTransform objectT = bullet::ToBt(t.Position(), t.Rotation());
  // With a pose that is not finite, the body is put at the last good one.
  if (bullet::Finite(objectT)) {
    b.lastFinite = objectT * b.comFrame;
  }
  body.setCenterOfMassTransform(b.lastFinite);
  BodyBits(b, b.group, b.mask);
  bullet_->Add(body, b.group, b.mask);
  b.inWorld = true;
  // setMassProps above gave a held body its mass back. Clearing the flag and calling SetHeld takes
  // it away again and restores the kinematic state.
  if (b.kinematic) {
    b.kinematic = false;
    SetHeld(b, true);
  }
  // Recorded so that PrepareBody does not take the pose just applied for a move made by the game.
  b.written = true;
  b.writtenPosition = t.localPosition;
  b.writtenRotation = t.localRotation;
  b.dirty = false;
  for (auto& state : colliders_) {
    if (state->owner == &b && state->object != nullptr) {
      PlaceOwnObject(*state); // its offset is from the centre of mass, which may have moved
    }
  }
}

// Applies a changed layer matrix to what is already in Bullet. Bodies not yet added are skipped,
// as RebuildBody works out their bits when it adds them.
void PhysicsWorld::RefreshFilters() {
  for (auto& state : colliders_) {
    if (state->object != nullptr) {
      bullet_->Refilter(*state->object, LayerMatrix::Bit(state->layer), layers_.Row(state->layer));
    }
  }
  for (auto& body : bodies_) {
    if (body->inWorld) {
      BodyBits(*body, body->group, body->mask);
      bullet_->Refilter(*body->body, body->group, body->mask);
    }
  }
  filtersDirty_ = false;
}

// Builds the lists of wheels from scratch, so a wheel whose nearest body changed cannot stay on
// two bodies. One without a body ends up on no list and is not solved.
void PhysicsWorld::ResolveWheels() {
  for (auto& body : bodies_) {
    body->wheels.clear();
  }
  for (PhysicsWheel* wheel : wheels_) {
    BodyState* owner = FindOwner(*wheel);
    wheel->body_ = owner != nullptr ? owner->component : nullptr;
    if (owner != nullptr) {
      owner->wheels.push_back(wheel);
    }
  }
  wheelsDirty_ = false;
}

// Step asks for a full pass, which compares each collider and body with what Bullet has. Raycast
// asks for a light one, which handles what was added, removed or marked dirty; other changes to
// fields or transforms wait for the next step.
void PhysicsWorld::Flush(bool full) {
  if (!full && !structureDirty_ && !ownersDirty_ && !filtersDirty_ && !wheelsDirty_) {
    return; // nothing came or went since the last look
  }
  structureDirty_ = false;
  // Owners come first because placements are relative to them. Colliders then come before bodies,
  // since syncing them marks bodies dirty and RebuildBody reads their placements.
  if (ownersDirty_) {
    ResolveOwners();
  }
  for (auto& state : colliders_) {
    if (full || !state->placed) {
      SyncCollider(*state);
    }
  }
  for (auto& body : bodies_) {
    const RigidBody& component = *body->component;
    if (full &&
        (!Same(component.mass, body->seenMass) || component.centerOfMassMarker != body->marker)) {
      body->dirty = true;
    }
    if (body->dirty) {
      RebuildBody(*body);
    }
  }
  if (filtersDirty_) {
    RefreshFilters();
  }
  if (wheelsDirty_) {
    ResolveWheels();
  }
}

// ---- The step --------------------------------------------------------------------------------

void PhysicsWorld::SetHeld(BodyState& b, bool held) {
  // Switches between following the transform and being simulated. Both ways the body ends up at
  // rest with no forces, so one that is let go starts falling from standstill.
  btRigidBody& body = *b.body;
  const int flags = body.getCollisionFlags();
  if (held) {
    // Without mass the solver cannot nudge it; it stays exactly where it is put.
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the difference between this transform and
    // the current one; making them equal keeps the switch itself from counting as motion.
    body.setInterpolationWorldTransform(body.getWorldTransform());
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(b.mass, b.inertia);
  }
  body.updateInertiaTensor();
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.forceActivationState(DISABLE_DEACTIVATION);
  b.kinematic = held;
}

float PhysicsWorld::CheckedDrag(BodyState& b, float drag) {
  // A negative drag would speed the body up, and could bring the divisor 1 + drag * h in
  // PrepareBody down to zero.
  if (std::isfinite(drag) && drag >= 0) {
    return drag;
  }
  if (!b.reportedBadDrag) {
    b.reportedBadDrag = true;
    Log::For("physics")->error("{}: drag must be finite and not negative; 0 is used",
                               b.component->Object().Path());
  }
  return 0;
}

void PhysicsWorld::PrepareBody(BodyState& b, float h) {
  RigidBody& component = *b.component;
  const Transform& t = component.GetTransform();
  btRigidBody& body = *b.body;
  if (component.isKinematic != b.kinematic) {
    SetHeld(b, component.isKinematic);
  }
  const btTransform pose = bullet::ToBt(t.Position(), t.Rotation()) * b.comFrame;
  // Gravity and drag are skipped for a held body, and a pose that is not finite leaves it where it
  // was.
  if (b.kinematic) {
    // The transform leads; Bullet derives the velocity that pushes others from the move.
    if (bullet::Finite(pose)) {
      body.setWorldTransform(pose);
      b.lastFinite = pose;
    }
    return;
  }
  // The comparison is exact because WriteBack stored these values from the same fields: any
  // difference means something else has set them since. The body is moved but its velocity is left
  // as it is.
  if (!b.written || t.localPosition != b.writtenPosition || t.localRotation != b.writtenRotation) {
    if (bullet::Finite(pose)) {
      body.setCenterOfMassTransform(pose); // the game put it somewhere
      b.lastFinite = pose;
      b.written = true;
      b.writtenPosition = t.localPosition;
      b.writtenRotation = t.localRotation;
    } else {
      ResetToLastFinite(b, "pose");
    }
  }
  btVector3 v = body.getLinearVelocity();
  btVector3 w = body.getAngularVelocity();
  if (component.useGravity && b.wheels.empty()) {
    v += bullet::ToBt(gravity_) * h; // a wheeled body falls sub-step by sub-step in its wheels
  }
  // Dividing by 1 + drag * h slows the body without turning it round, however large the drag. With
  // a drag of 0.5 and a step of 0.02 s, a speed of 10 becomes about 9.9.
  v *= 1 / (1 + CheckedDrag(b, component.drag) * h);
  w *= 1 / (1 + CheckedDrag(b, component.angularDrag) * h);
  body.setLinearVelocity(v);
  body.setAngularVelocity(w);
}

void PhysicsWorld::GuardBody(BodyState& b) {
  btRigidBody& body = *b.body;
  if (!b.kinematic &&
      (!bullet::Finite(body.getLinearVelocity()) || !bullet::Finite(body.getAngularVelocity()) ||
       !bullet::Finite(body.getTotalForce()) || !bullet::Finite(body.getTotalTorque()))) {
    ResetToLastFinite(b, "velocity or force"); // before Bullet can pass it to anything it touches
  }
  // Saved after gravity, drag and the wheels have acted but before Bullet resolves contacts, which
  // change these velocities during the step.
  b.velocityBeforeStep = body.getLinearVelocity();
  b.angularBeforeStep = body.getAngularVelocity();
}

void PhysicsWorld::FinishBody(BodyState& b) {
  // The transform leads a held body, so nothing is written back to it.
  if (b.kinematic) {
    return;
  }
  const btRigidBody& body = *b.body;
  if (!bullet::Finite(body.getWorldTransform()) || !bullet::Finite(body.getLinearVelocity()) ||
      !bullet::Finite(body.getAngularVelocity())) {
    ResetToLastFinite(b, "result");
    return;
  }
  // Updated just after the check, so lastFinite is a pose the body can be returned to when a later
  // result is not finite.
  b.lastFinite = body.getWorldTransform();
  WriteBack(b);
}

void PhysicsWorld::WriteBack(BodyState& b) {
  Transform& t = b.component->GetTransform();
  // Undoes comFrame to get from the centre of mass back to the object's origin.
  const btTransform objectT = b.body->getWorldTransform() * b.comFrame.inverse();
  t.SetPosition(bullet::ToGlm(objectT.getOrigin()));
  t.SetRotation(glm::normalize(bullet::ToGlm(objectT.getRotation())));
  b.written = true;
  // Read back from the transform after setting it, since the local values depend on the parent and
  // may differ from the world pose given above.
  b.writtenPosition = t.localPosition;
  b.writtenRotation = t.localRotation;
}

// Clears velocity and forces along with the pose, because any of them left non-finite would spoil
// the next step as well. The wheels stop for the same reason, and WriteBack replaces whatever pose
// the transform held.
void PhysicsWorld::ResetToLastFinite(BodyState& b, const char* what) {
  if (!b.reportedNonFinite) {
    b.reportedNonFinite = true;
    Log::For("physics")->error("{}: non-finite {}; the body is back at rest at its last finite "
                               "pose",
                               b.component->Object().Path(), what);
  }
  btRigidBody& body = *b.body;
  body.setCenterOfMassTransform(b.lastFinite);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.forceActivationState(DISABLE_DEACTIVATION);
  for (PhysicsWheel* wheel : b.wheels) {
    wheel->omega_ = 0;
  }
  WriteBack(b);
}

// Runs before the simulation so overlaps are tested where the bodies are, and after it so the
// triggers do not lag behind the poses just reached.
void PhysicsWorld::MoveAttachedTriggers() {
  for (auto& state : colliders_) {
    if (state->object != nullptr && state->owner != nullptr) {
      state->object->setWorldTransform(state->owner->body->getWorldTransform() * state->offset);
    }
  }
}

// Only what moves: static colliders' boxes are brought up to date when the game moves them, so
// a city of thousands of them costs nothing here.
void PhysicsWorld::UpdateMovingAabbs() {
  btDiscreteDynamicsWorld& world = bullet_->World();
  for (auto& body : bodies_) {
    if (body->inWorld) {
      world.updateSingleAabb(body->body.get());
    }
  }
  for (auto& state : colliders_) {
    if (state->object != nullptr && state->owner != nullptr) {
      world.updateSingleAabb(state->object.get());
    }
  }
}

void PhysicsWorld::Step(float fixedDeltaTime) {
  if (!std::isfinite(fixedDeltaTime) || fixedDeltaTime <= 0) {
    if (!reportedBadStep_) {
      reportedBadStep_ = true;
      Log::For("physics")->error("a physics step of {} s was asked for; steps must be positive",
                                 fixedDeltaTime);
    }
    return;
  }
  const float h = fixedDeltaTime;
  // Comes before anything reads the bodies, as it may rebuild them or change which colliders and
  // wheels they have.
  Flush(true);
  for (auto& body : bodies_) {
    PrepareBody(*body, h);
  }
  MoveAttachedTriggers();
  btDiscreteDynamicsWorld& world = bullet_->World();
  UpdateMovingAabbs(); // the wheels' rays see where everything now is
  for (auto& body : bodies_) {
    if (!body->wheels.empty()) {
      wheelSolver_->Solve(*body, layers_, bullet::ToBt(gravity_), h);
    }
  }
  // A separate pass after all the wheels are solved, because the solver can still change
  // velocities and forces.
  for (auto& body : bodies_) {
    GuardBody(*body);
  }
  world.stepSimulation(h, 0); // exactly one step of h, no interpolation
  for (auto& body : bodies_) {
    FinishBody(*body);
  }
  MoveAttachedTriggers();
  // The boxes are left behind by the move just made. Refreshing them waits until a ray needs it,
  // so steps without rays in between do not pay for it twice.
  aabbsStale_ = true;
  // Reports are collected here and delivered by DispatchReports, so their handlers do not run in
  // the middle of a step.
  contacts_->Gather(bullet_->Dispatcher());
  ++steps_;
}

void PhysicsWorld::DispatchReports() {
  // Each id is looked up at the moment of delivery. If one handler removes a collider, later
  // reports about it find null here and not a freed state.
  contacts_->Dispatch([this](std::uint64_t id) -> ColliderState* {
    const auto found = liveColliders_.find(id);
    return found == liveColliders_.end() ? nullptr : found->second;
  });
}

// ---- Rays ------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
  const float length = glm::length(direction);
  const bool finite = std::isfinite(origin.x + origin.y + origin.z) && std::isfinite(length);
  // An infinite maxDistance is accepted and capped below, while NaN is refused. Very short
  // directions are refused because the code divides by the length.
  if (!finite || length < 1e-6f || std::isnan(maxDistance) || maxDistance < 0) {
    Log::For("physics")->error("Raycast from ({}, {}, {}) along ({}, {}, {}) for {} m: the origin "
                               "and direction must be finite, the direction not zero, the "
                               "distance not negative",
                               origin.x, origin.y, origin.z, direction.x, direction.y, direction.z,
                               maxDistance);
    return std::nullopt;
  }
  const float reach = std::min(maxDistance, kMaxRayDistance);
  // A distance of 0 is a valid request that can hit nothing, so it returns without an error.
  if (reach <= 0) {
    return std::nullopt;
  }
  Flush(false);
  // Done once after a step; further rays before the next one reuse the refreshed boxes.
  if (aabbsStale_) {
    UpdateMovingAabbs();
    aabbsStale_ = false;
  }
  const btVector3 from = bullet::ToBt(origin);
  // The direction is divided by its length, so its size does not change how far the ray goes.
  const btVector3 to = bullet::ToBt(origin + direction / length * reach);
  bullet::RayQuery query(from, to, layerMask, hitTriggers, nullptr);
  bullet::BoxRayCaster::Cast(bullet_->World(), from, to, query);
  if (query.HitCollider() == nullptr) {
    return std::nullopt;
  }
  const ColliderState& hit = *query.HitCollider();
  RaycastHit result;
  result.collider = hit.collider;
  result.object = &hit.collider->Object();
  result.rigidBody = hit.owner != nullptr ? hit.owner->component : nullptr;
  result.point = bullet::ToGlm(query.HitPoint());
  result.normal = bullet::ToGlm(query.HitNormal());
  // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 of a 40 m reach is a
  // hit at 10 m.
  result.distance = static_cast<float>(query.m_closestHitFraction) * reach;
  return result;
}

} // namespace citybus
