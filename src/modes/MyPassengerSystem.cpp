/*
 * Runs a level's route from one station to the next. Awake picks the level's row, fills the walker
 * pool and resolves the stops; a delayed call then takes the bus's seat paths and activates the
 * first station. BusStationReached starts the walks at a stop, PassengerReached counts the
 * arrivals, and StationDone moves on once all have come or, at a fuel stop, once
 * FuelMissionCompleted is called. StopCompleted is the index of the current stop throughout, and
 * serving_ marks the time between reaching a stop and finishing it.
 */
#include "modes/MyPassengerSystem.h"

#include "ads/AdsManager.h"
#include "boot/SavedKeys.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "modes/BusStop.h"
#include "modes/Bus_Passenger_Helper.h"
#include "modes/PassengerTicketSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "world/StationSite.h"

#include <algorithm>
#include <numeric>

namespace citybus {
namespace {

// Without an AdsManager this gives 0, which Awake and Start treat like any other mode than 2: no
// route is set up and the object is destroyed.
int Mode() {
  return AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
}

Bus_Passenger_Helper* Helper(SceneObject* walker) {
  return walker != nullptr ? walker->GetComponent<Bus_Passenger_Helper>() : nullptr;
}

void Play(SceneObject& walker, const char* state) {
  if (auto* figure = walker.GetComponent<Animator>()) {
    figure->speed = 1.0f;
    figure->Play(state);
  }
}

// A copy of a station's marker under the route, so the walks outlive the served station.
Transform& Keep(SceneObject& parent, const std::string& name, const Transform& marker) {
  SceneObject& copy = parent.GetScene().CreateObject(name, &parent);
  copy.GetTransform().SetPosition(marker.Position());
  copy.GetTransform().SetRotation(marker.Rotation());
  return copy.GetTransform();
}

SimpleCarController* Bus() {
  return GamePlay::instance != nullptr ? GamePlay::instance->_currentCar : nullptr;
}

} // namespace

void MyPassengerSystem::Awake() {
  Instance = this;
  if (Mode() != 2) {
    return;
  }
  StopCompleted = 0;
  const int weather = AdsManager::Instance->Weather;
  const int entry = Prefs().GetInt(GamePlay::LevelKey(weather), 1);
  // The stored entry counts from 1 and level from 0. With 10 rows, entry 12 gives level 11, which
  // is clamped to 9, so the route of entry 10 is run. With an empty table level stays as it is and
  // Row returns null.
  level = entry - 1;
  if (!LevelsData.empty() && (level < 0 || level >= static_cast<int>(LevelsData.size()))) {
    // The same nearest row the level clock plays.
    level = std::clamp(level, 0, static_cast<int>(LevelsData.size()) - 1);
    Log::For("modes")->warn("level entry {} is not in the table; the route of entry {} is run",
                            entry, level + 1);
  }
  totalStopPassengers = 0;
  NoOfPassReached = 0;
  // The pool holds indices into Passengers, 0 to size - 1, so a walker, its leaving counterpart
  // and its seat can all be found by one number.
  AvailablePassengers.resize(Passengers.size());
  std::iota(AvailablePassengers.begin(), AvailablePassengers.end(), 0);
  usedPassengersIndexes.clear();
  // -1 means no seat; the code that adds seat waypoints or frees a seat tests for it first.
  seatOf_.assign(Passengers.size(), -1);
  Prefs().SetInt(SavedKeys::TotalLevels, static_cast<int>(LevelsData.size()));
  ResolveStops();
  // The station stop hands over here once the doors are open.
  if (GamePlay::instance != nullptr) {
    // The callback captures this, so OnDestroy has to clear it before the object is gone.
    GamePlay::instance->busStationReached = [this] { BusStationReached(); };
  }
}

void MyPassengerSystem::Start() {
  if (Mode() != 2) {
    Scenes().Destroy(Object());
    return;
  }
  Invoke("DelayInStart", kStartDelay, [this] { DelayInStart(); });
}

void MyPassengerSystem::OnDestroy() {
  // Only the current instance clears the shared pointer and the callback, so destroying an older
  // one leaves its successor's hookup in place.
  if (Instance == this) {
    Instance = nullptr;
    if (GamePlay::instance != nullptr) {
      GamePlay::instance->busStationReached = nullptr;
    }
  }
}

const Levels* MyPassengerSystem::Row() const {
  if (level < 0 || level >= static_cast<int>(LevelsData.size())) {
    return nullptr;
  }
  return &LevelsData[static_cast<std::size_t>(level)];
}

BusStop* MyPassengerSystem::CurrentStop() const {
  if (StopCompleted < 0 || StopCompleted >= static_cast<int>(busStops.size())) {
    return nullptr;
  }
  return busStops[static_cast<std::size_t>(StopCompleted)];
}

// Needs level to be set, since it works from Row. Stops keep the order of the row, and a skipped
// station leaves no gap: later stops move up one index.
void MyPassengerSystem::ResolveStops() {
  busStops.clear();
  const Levels* row = Row();
  if (row == nullptr) {
    return;
  }
  SceneObject& walks = Object().GetScene().CreateObject("StationWalks", &Object());
  for (const LevelStop& data : row->busStops) {
    const auto found = stationsById.find(data.station);
    if (found == stationsById.end() || found->second == nullptr) {
      Log::For("modes")->warn("level entry {}: station {} is not in this world; it is left out",
                              level + 1, data.station);
      continue;
    }
    SceneObject& station = *found->second;
    auto* stop = station.GetComponent<BusStop>();
    if (stop == nullptr) {
      stop = &station.AddComponent<BusStop>();
    }
    stop->ToPick = data.ToPick;
    stop->ToDrop = data.ToDrop;
    stop->isFuelStop = data.isFuelStop;
    stop->Positons.clear();
    stop->Paths.clear();
    // A station without a StationSite keeps empty lists, which is why the users of Positons and
    // Paths check their sizes.
    if (const auto* site = station.GetComponent<StationSite>()) {
      SceneObject& own = Object().GetScene().CreateObject(data.station, &walks);
      for (std::size_t k = 0; k < site->spots.size(); ++k) {
        const std::string name = "Spot_" + std::to_string(k);
        stop->Positons.push_back(&Keep(own, name, *site->spots[k]));
        std::vector<Transform*> path;
        // Paths gets one entry per spot even where the site has no path for it, so Paths[k] always
        // belongs to Positons[k].
        if (k < site->paths.size()) {
          for (std::size_t w = 0; w < site->paths[k].size(); ++w) {
            path.push_back(&Keep(own, name + "_" + std::to_string(w), *site->paths[k][w]));
          }
        }
        stop->Paths.push_back(path);
      }
    }
    busStops.push_back(stop);
  }
  // Set after the loop because stations may have been left out: if the last of four is missing,
  // the third becomes the last stop.
  if (!busStops.empty()) {
    busStops.back()->isLastStop = true;
  }
}

void MyPassengerSystem::DelayInStart() {
  TakeBusPaths();
  ActivateNextStation();
}

// Paths already on the bus win; FitBusPaths is asked only when there are none. The seat flags are
// sized afterwards so that there is one per path, all free.
void MyPassengerSystem::TakeBusPaths() {
  if (SimpleCarController* bus = Bus()) {
    if (bus->WaypointsForPassengers.empty() && FitBusPaths) {
      FitBusPaths(*bus);
    }
    WaypointsForPassengers = bus->WaypointsForPassengers;
  }
  seatTaken_.assign(WaypointsForPassengers.size(), false);
}

void MyPassengerSystem::PointTo(BusStop* stop) {
  if (GamePlay::instance != nullptr) {
    GamePlay::instance->nextStation = stop != nullptr ? &stop->GetTransform() : nullptr;
  }
}

// Points the game at the current stop and places its waiting walkers. It runs for the first
// station and again from AllPassengersReached, after StopCompleted has moved on.
void MyPassengerSystem::ActivateNextStation() {
  BusStop* stop = CurrentStop();
  if (stop == nullptr) {
    PointTo(nullptr);
    return;
  }
  stop->Object().SetActive(true);
  PointTo(stop);
  if (stop->isFuelStop) {
    return;
  }
  for (int i = 0; i < stop->ToPick; ++i) {
    CallPassenger(*stop, i);
  }
}

// Draws among the free seats and reserves the result at once, so two walkers waiting at the same
// stop can't get the same one. With seats 0 to 3 and seat 1 taken, the list is 0, 2, 3, and a draw
// of 1 gives seat 2. Returns -1 when the bus is full.
int MyPassengerSystem::FreeSeat() {
  std::vector<int> free;
  for (std::size_t s = 0; s < seatTaken_.size(); ++s) {
    if (!seatTaken_[s]) {
      free.push_back(static_cast<int>(s));
    }
  }
  if (free.empty()) {
    return -1;
  }
  // A random seat, never one somebody sits in already.
  const int seat = free[static_cast<std::size_t>(
      GetEngine().GetRandom().Range(0, static_cast<int>(free.size())))];
  seatTaken_[static_cast<std::size_t>(seat)] = true;
  return seat;
}

// Takes a random walker out of the pool, puts it on its spot and gives it a path and a seat.
// Nothing here returns a walker to the pool, so the pool has to cover the pick-ups of the whole
// route.
void MyPassengerSystem::CallPassenger(BusStop& stop, int spot) {
  if (AvailablePassengers.empty()) {
    Log::For("modes")->error("no walker left for {}", stop.Object().Name());
    return;
  }
  const auto at = static_cast<std::size_t>(
      GetEngine().GetRandom().Range(0, static_cast<int>(AvailablePassengers.size())));
  const int p = AvailablePassengers[at];
  // Appending keeps the list oldest first. SendLeaving takes from the front, and BusStationReached
  // finds this stop's walkers at the back.
  usedPassengersIndexes.push_back(p);
  AvailablePassengers.erase(AvailablePassengers.begin() + static_cast<std::ptrdiff_t>(at));
  SceneObject& walker = *Passengers[static_cast<std::size_t>(p)];
  if (spot < static_cast<int>(stop.Positons.size())) {
    walker.GetTransform().SetPosition(stop.Positons[static_cast<std::size_t>(spot)]->Position());
    walker.GetTransform().SetRotation(stop.Positons[static_cast<std::size_t>(spot)]->Rotation());
  }
  Bus_Passenger_Helper* helper = Helper(&walker);
  const int seat = FreeSeat();
  seatOf_[static_cast<std::size_t>(p)] = seat;
  if (helper != nullptr) {
    helper->isPickup = true;
    helper->bus = Bus() != nullptr ? &Bus()->GetTransform() : nullptr;
    PathMover& path = helper->Mover();
    // The path is cleared first because the new one is built by appending: the station's points
    // for this spot, then the seat's points in child order. Without a seat it ends with the
    // station's part.
    path.waypoints.clear();
    if (spot < static_cast<int>(stop.Paths.size())) {
      path.waypoints = stop.Paths[static_cast<std::size_t>(spot)];
    }
    if (seat >= 0) {
      for (Transform* point : WaypointsForPassengers[static_cast<std::size_t>(seat)]->Children()) {
        path.waypoints.push_back(point);
      }
    }
    helper->SetUp();
  }
  walker.SetActive(true);
  Play(walker, "Idle");
  if (PassengerTicketSystem* tickets = PassengerTicketSystem::instance) {
    ++tickets->TotalPassangerInTrip;
  }
}

// Starts the walks at the current stop. The serving_ test makes a repeated call during the same
// stop do nothing, so nobody is counted or dropped twice.
void MyPassengerSystem::BusStationReached() {
  BusStop* stop = CurrentStop();
  if (stop == nullptr || serving_) {
    return;
  }
  serving_ = true;
  // Those who got off at the last station have gone their way by now.
  for (SceneObject* walker : leftAtStation_) {
    walker->SetActive(false);
  }
  leftAtStation_.clear();
  NoOfPassReached = 0;
  totalStopPassengers = stop->ToPick + stop->ToDrop;
  std::vector<Bus_Passenger_Helper*> walking;
  // The walkers called for this stop are the last ones in the list. With 7, 2, 5 in it and two to
  // pick, 5 and 2 board, and only 7 is left to be dropped.
  const int picked = std::min<int>(stop->ToPick, static_cast<int>(usedPassengersIndexes.size()));
  for (int k = 0; k < picked; ++k) {
    const int p = usedPassengersIndexes[usedPassengersIndexes.size() - 1 - k];
    walking.push_back(Helper(Passengers[static_cast<std::size_t>(p)]));
  }
  for (int d = 0; d < stop->ToDrop; ++d) {
    // SendLeaving shortens the list by one each time, so once it is down to this stop's own
    // pick-ups the dropping must end, or somebody still outside would be sent off the bus.
    if (static_cast<int>(usedPassengersIndexes.size()) <= picked) {
      // Nobody else on board: the table promised more than there are.
      Log::For("modes")->error("{}: {} to drop but nobody else is on board", stop->Object().Name(),
                               stop->ToDrop - d);
      // Takes off the drops that won't happen: with three to drop and only one rider, d is 1 here
      // and the total falls by 2.
      totalStopPassengers -= stop->ToDrop - d;
      break;
    }
    walking.push_back(SendLeaving(*stop, d));
  }
  // A null entry has no helper to walk, so it must not be waited for.
  totalStopPassengers -= static_cast<int>(std::count(walking.begin(), walking.end(), nullptr));
  if (totalStopPassengers <= 0) {
    // A stop with nobody to pick or drop is served once the doors are open; a fuel stop
    // waits for the pump.
    if (!stop->isFuelStop) {
      StationDone();
    }
    return;
  }
  // Runs only now that the total is final, because PassengerReached measures the arrivals against
  // it.
  for (Bus_Passenger_Helper* helper : walking) {
    if (helper != nullptr) {
      helper->Walk();
    }
  }
}

// Swaps the longest-riding passenger for its counterpart in DropPassengers and prepares that one's
// path. The rider is hidden and its seat freed even if there is no counterpart with a helper; the
// caller then gets null and lowers its total.
Bus_Passenger_Helper* MyPassengerSystem::SendLeaving(BusStop& stop, int spot) {
  const int p = usedPassengersIndexes.front();
  usedPassengersIndexes.erase(usedPassengersIndexes.begin());
  SceneObject& riding = *Passengers[static_cast<std::size_t>(p)];
  SceneObject* leaving = static_cast<std::size_t>(p) < DropPassengers.size()
                             ? DropPassengers[static_cast<std::size_t>(p)]
                             : nullptr;
  const int seat = seatOf_[static_cast<std::size_t>(p)];
  if (seat >= 0) {
    seatTaken_[static_cast<std::size_t>(seat)] = false;
  }
  riding.SetActive(false);
  Bus_Passenger_Helper* helper = Helper(leaving);
  if (helper == nullptr) {
    return nullptr;
  }
  // Copies the rider's place so that the counterpart appears exactly where the rider vanished.
  leaving->GetTransform().SetPosition(riding.GetTransform().Position());
  leaving->GetTransform().SetRotation(riding.GetTransform().Rotation());
  helper->isPickup = false;
  PathMover& path = helper->Mover();
  path.waypoints.clear();
  if (!stop.Paths.empty()) {
    // More leavers than paths share them in turn: with three paths, spot 4 uses path 1.
    path.waypoints = stop.Paths[static_cast<std::size_t>(spot) % stop.Paths.size()];
  }
  // As for boarding, the station's points come first and the seat's last; isPickup is what tells
  // the two uses apart.
  if (seat >= 0) {
    for (Transform* point : WaypointsForPassengers[static_cast<std::size_t>(seat)]->Children()) {
      path.waypoints.push_back(point);
    }
  }
  helper->SetUp();
  leaving->SetActive(true);
  leftAtStation_.push_back(leaving);
  return helper;
}

// Arrivals outside a served stop are ignored. At a stop with two to pick and one to drop, the
// third arrival finishes it.
void MyPassengerSystem::PassengerReached() {
  if (!serving_) {
    return;
  }
  ++NoOfPassReached;
  if (NoOfPassReached >= totalStopPassengers) {
    StationDone();
  }
}

void MyPassengerSystem::FuelMissionCompleted() {
  const BusStop* stop = CurrentStop();
  // Only the pump of the fuel stop the bus stands at finishes it.
  if (stop == nullptr || !stop->isFuelStop || !serving_) {
    return;
  }
  StationDone();
}

// serving_ is cleared first, so an arrival reported late no longer counts and the next stop can be
// served. The next station is activated before the doors are told to close.
void MyPassengerSystem::StationDone() {
  serving_ = false;
  AllPassengersReached();
  if (SimpleCarController* bus = Bus()) {
    bus->CloseDoors();
  }
}

void MyPassengerSystem::AllPassengersReached() {
  ++StopCompleted;
  if (StopCompleted < static_cast<int>(busStops.size())) {
    ActivateNextStation();
    if (GamePlay::instance != nullptr) {
      GamePlay::instance->DisablePickCam();
    }
    return;
  }
  // The rewards are worked out before FinishLevel, so the totals are in place when the level ends.
  // StopCompleted is now past the last stop, so CurrentStop gives null and a further
  // BusStationReached does nothing.
  PointTo(nullptr);
  if (PassengerTicketSystem* tickets = PassengerTicketSystem::instance) {
    tickets->CalculateParkingReward();
    tickets->CalculatePassengerReward();
  }
  if (GamePlay::instance != nullptr) {
    GamePlay::instance->FinishLevel();
  }
}

} // namespace citybus
