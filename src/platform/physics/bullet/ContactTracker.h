#pragma once

#include <LinearMath/btVector3.h>
#include <cstdint>
#include <functional>
#include <vector>

class btDispatcher;

namespace citybus::bullet {

struct ColliderState;

// Turns each step's contact manifolds into reports: trigger enter / stay / exit and collision
// enter, per pair of colliders. Nothing here runs game code during a Bullet step; Dispatch runs
// it afterwards, checking before every call that both colliders are still in the world.
class ContactTracker {
public:
  enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

  struct Event {
    Kind kind;
    std::uint64_t first;  // the lower collider id
    std::uint64_t second; // the higher one
    btVector3 point;
    btVector3 normal;           // from second towards first
    btVector3 relativeVelocity; // first minus second, before the step
  };

  // A collider within this distance of another (or deeper) starts a contact; touching goes on
  // for as long as Bullet keeps contact points for the pair.
  static constexpr float kTouchDistance = 0.001f;

  // Reads the manifolds of the step just taken and queues its events, ordered by pair.
  void Gather(btDispatcher& dispatcher);
  // A collider that left the world: its pairs end without an exit.
  void Forget(std::uint64_t colliderId);

  using Lookup = std::function<ColliderState*(std::uint64_t)>;
  // Delivers the queued events, then empties the queue.
  void Dispatch(const Lookup& lookup);

private:
  struct PairKey {
    std::uint64_t first;
    std::uint64_t second;
    auto operator<=>(const PairKey&) const = default;
  };
  struct Touch {
    PairKey key;
    bool trigger;
    btScalar depth; // the smallest point distance
    btVector3 point;
    btVector3 normal;
    btVector3 relativeVelocity;
  };

  void Collect(btDispatcher& dispatcher, std::vector<Touch>& touches) const;
  static std::vector<Touch> Merge(std::vector<Touch> touches);
  void Deliver(const Event& event, const Lookup& lookup) const;

  std::vector<PairKey> overlapping_; // trigger pairs overlapping after the last step, sorted
  std::vector<PairKey> touching_;    // solid pairs touching after the last step, sorted
  std::vector<Event> pending_;
};

} // namespace citybus::bullet
