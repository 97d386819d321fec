#pragma once

#include "people/PersonModel.h"
#include "platform/core/Behaviour.h"

#include <array>
#include <glm/glm.hpp>

namespace citybus {

class Animator;
class PathMover;
class SceneObject;
class SemaphorePeopleMY;
class Transform;

// A pedestrian at a zebra. It waits at its kerb facing the road while the zone says people may
// not cross, and once it says they may (and the walker has taken in the green), it walks over
// to the far kerb and waits there. It crosses once per green: the flag must drop and rise
// again before it goes back. Once on the road it always finishes crossing, whatever the flag
// does. A zone without SemaphorePeopleMY never lets anyone cross. Something standing in its way
// on the zebra (a bus that stopped over it, a car) holds it where it is until the way is clear:
// people do not walk into vehicles.
class CrossingWalker : public Behaviour {
public:
  // The box a walker's collider fills (width, height, depth), standing on its feet.
  static constexpr glm::vec3 kBodyBox{0.55f, 1.75f, 0.4f};

  SceneObject* crossing = nullptr;
  // Per side: where it waits on the pavement, and where it steps off onto the road.
  std::array<Transform*, 2> waitingSpots{};
  std::array<Transform*, 2> kerbEdges{};
  int side = 0;          // the kerb it stands at (or walks from)
  float reaction = 0.6f; // seconds between the green and the first step
  float walkSpeed = PersonModel::kWalkSpeed;
  // Farther than this from the main camera the walker's pose holds (it still walks); 0 or below
  // always animates.
  float animateWithin = 70.0f;
  // How far ahead it looks for something in its way, from the front of its body.
  float lookAhead = 0.9f;

  bool IsCrossing() const { return crossing_; }
  // On its way across but held by something in its way.
  bool IsHeld() const { return held_; }
  // Crossings finished since it was made.
  int Crossings() const { return crossings_; }

  void Start() override;
  void Update() override;

private:
  bool PeopleMayCross() const;
  bool WayBlocked() const;
  void Hold(bool blocked);
  void StepOff();
  void Arrive();
  void FaceTheRoad();
  void UpdateDetail();
  void PlayState(const char* state);

  Animator* animator_ = nullptr;
  PathMover* mover_ = nullptr;
  const char* state_ = PersonModel::kIdle;
  bool crossing_ = false;
  bool crossedThisGreen_ = false;
  bool held_ = false;
  bool animating_ = true;
  float greenFor_ = 0.0f;
  int crossings_ = 0;
};

} // namespace citybus
