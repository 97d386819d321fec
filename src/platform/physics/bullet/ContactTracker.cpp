/*
 * Turns the contact points of a step into events per collider pair and later hands them to the
 * behaviours concerned. Gather runs after a step: it collects the points, keeps one per pair,
 * compares the pairs with those of the step before and queues the changes. Dispatch then empties
 * the queue into game code, looking colliders up by id because a callback may remove them. The
 * stored pair lists must stay sorted, since the comparison relies on binary search and set
 * difference.
 */
#include "platform/physics/bullet/ContactTracker.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/BodyState.h"
#include "platform/physics/bullet/ColliderState.h"
#include "platform/physics/bullet/Convert.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <algorithm>

namespace citybus::bullet {
namespace {

// The collider a manifold point belongs to: for a body, the part of its compound shape.
ColliderState* StateOf(const btCollisionObject* object, int partIndex) {
  // The manifold's index is a child index only for a compound; a single shape carries its collider
  // directly. An index outside the compound gives nullptr, and Collect then skips the point.
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (partIndex < 0 || partIndex >= compound->getNumChildShapes()) {
      return nullptr;
    }
    shape = compound->getChildShape(partIndex);
  }
  return static_cast<ColliderState*>(shape->getUserPointer());
}

bool IsDynamic(const ColliderState& state) {
  return state.owner != nullptr && !state.owner->kinematic;
}

btVector3 VelocityBefore(const ColliderState& state, const btVector3& point) {
  if (state.owner == nullptr) {
    return btVector3(0, 0, 0);
  }
  const BodyState& body = *state.owner;
  // The velocity of a point on a rigid body is the linear velocity plus angular velocity cross
  // arm. The values saved before the step are used because the solver has changed the current ones
  // by the time contacts are read.
  const btVector3 arm = point - body.body->getCenterOfMassPosition();
  return body.velocityBeforeStep + body.angularBeforeStep.cross(arm);
}

// The awake, enabled behaviours of an object, as they are now.
std::vector<Behaviour*> Listeners(const SceneObject& object) {
  // Selects by type alone; Deliver checks the state of each behaviour right before calling it, as
  // an earlier callback may have changed it. The separate list keeps the loop valid when a
  // callback adds components.
  std::vector<Behaviour*> listeners;
  for (const auto& component : object.Components()) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
      listeners.push_back(behaviour);
    }
  }
  return listeners;
}

} // namespace

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<Touch>& touches) const {
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderState* a = StateOf(manifold->getBody0(), point.m_index0);
      ColliderState* b = StateOf(manifold->getBody1(), point.m_index1);
      if (a == nullptr || b == nullptr || a == b) {
        continue;
      }
      // Triggers skip the dynamic check below, so a kinematic body entering a static trigger is
      // still reported.
      const bool trigger = a->trigger || b->trigger;
      if (!trigger && !IsDynamic(*a) && !IsDynamic(*b)) {
        continue; // kinematic against static reports no collision
      }
      const btVector3 where = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) / 2;
      btVector3 normal = point.m_normalWorldOnB; // from b towards a
      btVector3 relative = VelocityBefore(*a, where) - VelocityBefore(*b, where);
      // The lower id goes first, so a pair has one key whichever way round Bullet stores it.
      // Bodies 7 and 3 become the key {3, 7}, and the normal and relative velocity are negated to
      // keep pointing from second to first and measuring first minus second.
      if (a->id > b->id) {
        std::swap(a, b);
        normal = -normal;
        relative = -relative;
      }
      touches.push_back({{a->id, b->id}, trigger, point.getDistance(), where, normal, relative});
    }
  }
}

std::vector<ContactTracker::Touch> ContactTracker::Merge(std::vector<Touch> touches) {
  // Distances are negative when shapes penetrate, so ascending order puts the deepest point first
  // within a pair: of -0.02 and 0.01, the point at -0.02 is kept. The result also comes out sorted
  // by key, which Gather needs.
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.depth < y.depth;
  });
  std::vector<Touch> merged;
  for (const Touch& touch : touches) {
    if (merged.empty() || merged.back().key != touch.key) {
      merged.push_back(touch); // the deepest point of each pair comes first
    }
  }
  return merged;
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
  std::vector<Touch> touches;
  Collect(dispatcher, touches);
  touches = Merge(std::move(touches));

  // The queue may still hold events of earlier steps. Sorting only from here on keeps the steps in
  // order.
  const std::size_t firstNew = pending_.size();
  std::vector<PairKey> overlapping;
  std::vector<PairKey> touching;
  for (const Touch& t : touches) {
    if (t.trigger) {
      // Bullet also makes points for shapes that are merely close. A trigger pair counts only with
      // real penetration, so one at distance 0 or more is left out and gets its exit below if it
      // overlapped before.
      if (t.depth < 0) {
        const bool was = std::binary_search(overlapping_.begin(), overlapping_.end(), t.key);
        overlapping.push_back(t.key);
        pending_.push_back({was ? Kind::TriggerStay : Kind::TriggerEnter, t.key.first, t.key.second,
                            t.point, t.normal, t.relativeVelocity});
      }
      continue;
    }
    const bool was = std::binary_search(touching_.begin(), touching_.end(), t.key);
    // Starting needs a distance under kTouchDistance, while continuing needs only a contact point.
    // A pair that starts at 0.0005 and drifts to 0.01 stays in the list, so it does not report a
    // second enter when it comes close again.
    if (was || t.depth < kTouchDistance) {
      touching.push_back(t.key);
      if (!was) {
        pending_.push_back({Kind::CollisionEnter, t.key.first, t.key.second, t.point, t.normal,
                            t.relativeVelocity});
      }
    }
  }
  // Pairs of the last step that are missing now have ended. Only triggers get an exit; a solid
  // pair just drops out of the list and can enter again later.
  std::vector<PairKey> ended;
  std::set_difference(overlapping_.begin(), overlapping_.end(), overlapping.begin(),
                      overlapping.end(), std::back_inserter(ended));
  for (const PairKey& key : ended) {
    const btVector3 zero(0, 0, 0);
    pending_.push_back({Kind::TriggerExit, key.first, key.second, zero, zero, zero});
  }
  std::stable_sort(pending_.begin() + static_cast<std::ptrdiff_t>(firstNew), pending_.end(),
                   [](const Event& x, const Event& y) {
                     return PairKey{x.first, x.second} < PairKey{y.first, y.second};
                   });
  overlapping_ = std::move(overlapping);
  touching_ = std::move(touching);
}

void ContactTracker::Forget(std::uint64_t colliderId) {
  auto involves = [colliderId](const PairKey& key) {
    return key.first == colliderId || key.second == colliderId;
  };
  // Erasing keeps the order, so the lists remain searchable. Events already queued for this
  // collider stay, and Deliver drops them when the lookup returns nullptr.
  std::erase_if(overlapping_, involves);
  std::erase_if(touching_, involves);
}

void ContactTracker::Dispatch(const Lookup& lookup) {
  std::vector<Event> events;
  // The queue is taken out before any callback runs, so an event queued meanwhile waits for the
  // next Dispatch and does not disturb this loop.
  events.swap(pending_);
  for (const Event& event : events) {
    Deliver(event, lookup);
  }
}

void ContactTracker::Deliver(const Event& event, const Lookup& lookup) const {
  auto bothAlive = [&] {
    return lookup(event.first) != nullptr && lookup(event.second) != nullptr;
  };
  for (int side = 0; side < 2; ++side) {
    const std::uint64_t selfId = side == 0 ? event.first : event.second;
    const std::uint64_t otherId = side == 0 ? event.second : event.first;
    // The stored normal points from second to first, which is from the other collider towards self
    // on side 0. Side 1 needs the opposite: if the first hears (0, 1, 0), the second hears (0, -1,
    // 0).
    const btScalar sign = side == 0 ? 1 : -1;
    if (!bothAlive()) {
      return;
    }
    const ColliderState& self = *lookup(selfId);
    // The collider's object hears it, and so does its body's object (a compound body).
    std::vector<SceneObject*> hearers{&self.collider->Object()};
    // When the collider sits on the body's own object, adding it again would call its behaviours
    // twice.
    if (self.owner != nullptr && &self.owner->component->Object() != hearers.front()) {
      hearers.push_back(&self.owner->component->Object());
    }
    for (SceneObject* hearer : hearers) {
      for (Behaviour* behaviour : Listeners(*hearer)) {
        if (!bothAlive()) {
          return; // a report before this one took a collider out of the world
        }
        if (behaviour->IsDead() || !behaviour->HasAwoken() || !behaviour->IsActiveAndEnabled()) {
          continue;
        }
        // Looked up again for each behaviour, since the callback before may have changed which
        // colliders are registered.
        ColliderState& other = *lookup(otherId);
        switch (event.kind) {
        case Kind::TriggerEnter:
          behaviour->OnTriggerEnter(*other.collider);
          break;
        case Kind::TriggerStay:
          behaviour->OnTriggerStay(*other.collider);
          break;
        case Kind::TriggerExit:
          behaviour->OnTriggerExit(*other.collider);
          break;
        case Kind::CollisionEnter: {
          Collision collision;
          collision.collider = other.collider;
          collision.object = &other.collider->Object();
          collision.rigidBody = other.owner != nullptr ? other.owner->component : nullptr;
          collision.point = ToGlm(event.point);
          collision.normal = ToGlm(event.normal * sign);
          collision.relativeVelocity = ToGlm(event.relativeVelocity * sign);
          behaviour->OnCollisionEnter(collision);
          break;
        }
        }
      }
    }
  }
}

} // namespace citybus::bullet
