#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class JunctionKeeper;
class Random;
class SceneObject;
class Transform;

// A computer driver's manners where lanes meet: before it reaches an entry to arcs through a
// junction, a lane change or a merge it asks the keeper's book for the way it will take from
// there, and waits short of the entry while a conflicting arc is held or was asked for first.
// The way is drawn when the entry comes within asking distance, and the driver takes the drawn
// next node at the entry (TakeDrawn), so a car going straight on does not wait for everything
// its turns would cross. Without a random source it asks for every way it may take and draws
// at the entry itself. At the entry it keeps the way it took and lets go of the others; it
// holds that one until its back is clear of the arc's end.
class GiveWay {
public:
  enum class Order {
    Go,    // drive as the road and the sensors say
    Creep, // still waiting, but far short of the entry: drive up slowly
    Coast, // no torque: rolling up to the entry to wait there
    Brake, // stop short of the entry
  };

  static constexpr float kStopShort = 1.5f;     // metres short of the entry node the car waits
  static constexpr float kHeadOfQueue = 4.0f;   // metres behind that point still first in line
  static constexpr float kYieldDecel = 3.0f;    // m/s², the braking a wait is planned with
  static constexpr float kAskMargin = 3.0f;     // metres more than the stopping distance
  static constexpr float kClearMargin = 4.0f;   // metres from the body's back to the arc's end
  static constexpr float kGiveBackAfter = 3.0f; // s standing short of the entry with the way given
  static constexpr float kBusReach = 9.0f;      // metres along the bus a lane change keeps clear
  static constexpr float kBusAhead = 2.5f;      // seconds of the bus's way ahead kept clear too
  static constexpr float kBusAheadMost = 6.0f;  // seconds, for a slow vehicle's long change
  static constexpr float kSlowest = 2.0f;       // m/s a change's time is reckoned at, at least
  static constexpr float kBusSide = 4.0f;       // metres beside the bus's middle line
  static constexpr float kBusMoving = 5.0f;     // km/h; a slower bus is left to the rays

  // The keeper over `vehicle`, if any; without one the driver simply goes. `halfLength`: from
  // the vehicle's middle to its back. `minAsk`: the vehicle asks no nearer to the entry than
  // this (it takes its next node this far out). `random`: draws the way ahead of each entry.
  void Join(SceneObject& vehicle, float halfLength, float minAsk = 0.0f, Random* random = nullptr);
  bool Joined() const { return keeper_ != nullptr; }
  // A long vehicle: where it has another way, it does not turn into a street with one lane its
  // way, where straightening out of the turn would swing it over the oncoming lane.
  void KeepToWideStreets(bool keep) { wideStreets_ = keep; }
  // The vehicle is on an arc it holds: past its entry, its back not yet clear of the end.
  bool Inside() const { return !entered_.empty(); }
  // Heading for an entry without the way through it yet: short of the junction, out of the
  // paths of those with the way.
  bool ShortOfEntry() const { return short_; }

  // One step of the driver heading to `currentNode`. `redAhead`: a red light holds it;
  // `carAhead`: its sensors brake it for a vehicle.
  // `player`: the player's bus, moving at `playerVelocity` (m/s); no lane is changed into it,
  // nor where it will be in the next seconds.
  Order Step(const Transform& self, const Transform* currentNode, float speedKmh, bool redAhead,
             bool carAhead, double time, float deltaTime, const Transform* player = nullptr,
             glm::vec3 playerVelocity = glm::vec3(0.0f));
  // The vehicle reached `reached` and drives on to `next`: through an entry it keeps that way
  // (held even if it was not given) and lets go of the others.
  void Entered(const Transform& reached, const Transform& next);
  // The next node drawn for the way on from `reached`, once: null when none was drawn there.
  Transform* TakeDrawn(const Transform& reached);
  // The entry ahead whose way is drawn, and the node the way goes on to (both null if none).
  const Transform* DrawnEntry() const { return drawnAt_; }
  const Transform* DrawnNext() const { return drawnNext_; }
  // Lets go of everything: the vehicle is recycled or switched off.
  void Leave();

  // When a wait is asked for: the stopping distance from this speed, plus margins.
  static float AskDistance(float speedMs, float minAsk = 0.0f);
  // How a waiting car closes on its entry `distance` metres away at `speedMs`.
  static Order Approach(float distance, float speedMs);

private:
  void LetGoBehind(const Transform& self, int node);
  // A lane change among `ways` would end beside or under the moving bus: where it is, or where
  // it will be while this vehicle, at `speedMs`, drives the change (kBusAhead at the least).
  bool BusAlongside(const std::vector<int>& ways, const Transform& player, glm::vec3 velocity,
                    float speedMs) const;
  void Hold(int arc);
  void Drop(int arc);
  void Enter(int arc);
  // Lets go of the ways given that the vehicle has not entered.
  void DropGiven();
  // The ways to ask for at entry `at` (node `entry`): the one drawn for it, or all of them.
  const std::vector<int>& WaysFrom(int at, const Transform& entry);

  JunctionKeeper* keeper_ = nullptr;
  Random* random_ = nullptr;
  bool wideStreets_ = false;
  int id_ = -1;
  float minAsk_ = 0.0f;
  float halfLength_ = 0.0f;
  float clearBehind_ = kClearMargin;
  std::vector<int> held_;    // given, or on it
  std::vector<int> entered_; // on it: past its entry
  float standing_ = 0.0f;
  bool short_ = false;
  int drawnEntry_ = -1; // the entry the way was drawn for, and the way
  const Transform* drawnAt_ = nullptr;
  Transform* drawnNext_ = nullptr;
  std::vector<int> drawnWays_;
};

} // namespace citybus
