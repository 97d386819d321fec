#pragma once

#include "modes/Levels.h"
#include "platform/core/Behaviour.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace citybus {

class BusStop;
class SimpleCarController;
class Bus_Passenger_Helper;
class Transform;

// The pick-and-drop route: lights the level's stations one at a time, sends the walkers waiting
// there into the bus and those riding to this station out of it, and finishes the level after
// the last station.
class MyPassengerSystem : public Behaviour {
public:
  static inline MyPassengerSystem* Instance = nullptr;
  static constexpr float kStartDelay = 1.0f;
  static constexpr float kWalkAnimatorSpeed = 1.4f; // playback speed of "Walk"
  // m/s along a path: the pace "Walk" is made for at that playback speed, so the feet keep step.
  static constexpr float kWalkSpeed = 1.4f * kWalkAnimatorSpeed;

  std::vector<Levels> LevelsData;
  // The walker pool: Passengers board, DropPassengers[i] is the leaving counterpart of
  // Passengers[i].
  std::vector<SceneObject*> Passengers;
  std::vector<SceneObject*> DropPassengers;
  // The bus's walks from outside its door to a seat, one per seat: each holds its waypoints
  // as children, in walking order.
  std::vector<Transform*> WaypointsForPassengers;
  std::vector<int> AvailablePassengers;
  std::vector<int> usedPassengersIndexes; // called and not yet dropped, oldest first
  int StopCompleted = 0;
  int level = 0;
  int totalStopPassengers = 0;
  int NoOfPassReached = 0;
  // The world's station objects by id; the level's stops get their BusStop from these.
  std::map<std::string, SceneObject*> stationsById;
  // Puts the walks into the bus on a bus that has none (by the bus's layout).
  std::function<void(SimpleCarController&)> FitBusPaths;
  // The level's stations in driving order.
  std::vector<BusStop*> busStops;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void DelayInStart();
  void ActivateNextStation();
  void BusStationReached();
  void AllPassengersReached();
  void FuelMissionCompleted();
  // A walker of the current station has arrived (in its seat or at the station).
  void PassengerReached();

  // The level's row, or null outside the table.
  const Levels* Row() const;
  BusStop* CurrentStop() const;
  // The stop is served and its walkers are on their way: waiting for them or for the pump.
  bool Serving() const { return serving_; }

  // Gives the level's stations (by stationsById) their BusStop; a station the world lacks is
  // left out with a log line.
  void ResolveStops();

private:
  void CallPassenger(BusStop& stop, int spot);
  Bus_Passenger_Helper* SendLeaving(BusStop& stop, int spot);
  void StationDone();
  void TakeBusPaths();
  void PointTo(BusStop* stop);
  int FreeSeat();

  // The bus path each called passenger walks (its seat), by passenger index.
  std::vector<int> seatOf_;
  std::vector<bool> seatTaken_;
  // Leaving walkers of the previous station, sent home when the bus reaches the next one.
  std::vector<SceneObject*> leftAtStation_;
  bool serving_ = false;
};

} // namespace citybus
