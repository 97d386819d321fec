// The city's traffic over ten simulated minutes: 20 pool cars started round the bus as a drive
// starts them, the bikes, and the bus parked on the pavement beside its start for the first five
// minutes and driving a loop along the lanes for the last five. A parked bus enters no spawn
// trigger, so while it stands the pool is fed as the world viewer feeds its camera (the triggers
// round the bus passed every 3 s); the loop fills the pool through the triggers the bus drives
// into and nothing else. Three such runs (--runs N), each with its own seed for the traffic,
// make the sample. Prints one
// `FIGURE VALUE` a line: how much of the traffic moves (each run's minutes, and the worst), the
// longest stand away from a red line, car-to-car collisions, cars entering a red junction, pool
// invariant breaks over all runs, and the cost of a frame of one physics step (mean, 99th
// percentile, and the mean with 5, 10, 20 and 40 cars).

#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/JunctionKeeper.h"
#include "traffic/SignalLampLink.h"
#include "traffic/SignalSystem.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficAroundViewer.h"
#include "traffic/TrafficDriveRules.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficSight.h"
#include "traffic/TrafficSignal.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "world/WorldInfo.h"
#include "world/Worlds.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
constexpr double kStep = 0.02;
constexpr double kRun = 600.0;         // seconds of a run
constexpr double kHalfRun = 300.0;     // seconds parked, then seconds driving
constexpr float kParkAside = 5.0f;     // metres from the kerb lane's middle onto the pavement
constexpr float kBusGap = 16.0f;       // metres from the bus's middle to a vehicle it waits behind
constexpr float kBusLaneHalf = 2.5f;   // metres to either side of the bus's middle line
constexpr float kBusFront = 6.0f;      // metres from the bus's middle to its front
constexpr float kBusSeesLine = 6.0f;   // metres ahead of its front it stops for a red line
constexpr float kBusSquarely = 1.3f;   // metres off its middle line a crossing vehicle blocks it
constexpr float kBusGapAcross = 10.0f; // metres ahead it waits for one
constexpr float kRejoinClear = 15.0f;
constexpr float kBikeQueueLook = 10.0f; // metres a standing bike's queue is followed ahead
constexpr int kQueueHops = 12; // cars a queue behind a red line is followed back  // metres round
                               // its start kept clear for the bus to rejoin

// On each pool car: car-to-car contacts and red junctions entered. Touches with the same vehicle
// within kSameContact seconds of each other (a scrape, two cars pressed together) are one
// contact.
class TrafficWatch : public Behaviour {
public:
  static constexpr double kSameContact = 5.0;
  int crashes = 0;
  int redEntries = 0;
  void OnCollisionEnter(const Collision& collision) override {
    if (collision.object != nullptr && collision.object->Tag() == "TrafficVehicle") {
      const double now = GetEngine().GetClock().Time();
      const void* other = collision.rigidBody != nullptr
                              ? static_cast<const void*>(collision.rigidBody)
                              : static_cast<const void*>(collision.object);
      const auto last = lastContact_.find(other);
      const bool fresh = last == lastContact_.end() || now - last->second > kSameContact;
      lastContact_[other] = now;
      if (!fresh) {
        return;
      }
      ++crashes;
      if (std::getenv("TRAFFIC_CITY_TRACE") != nullptr) {
        const auto* self = Object().GetComponent<Vehicle_TrafficHandler>();
        const glm::vec3 p = GetTransform().Position();
        std::cerr << "crash t=" << GetEngine().GetClock().Time() << " " << Object().Name() << " at "
                  << p.x << "," << p.z << " v=" << self->CurrentSpeed
                  << " node=" << (self->CurrentNode ? self->CurrentNode->Object().Name() : "-")
                  << " with " << collision.object->Parent()->Name()
                  << " rel=" << glm::length(collision.relativeVelocity) << "\n";
      }
    }
  }
  // Into a signal's trigger while its lamp shows red (alone, or with yellow as it changes to
  // green), and out of it into the junction while it still does: a car may go on on yellow, and
  // one that stopped with its nose in the trigger leaves on green.
  void OnTriggerEnter(Collider& other) override {
    if (other.Object().Tag() == "SignalEnemy") {
      redAtEntry_[&other] = RedLampOf(other.Object());
    }
  }
  void OnTriggerExit(Collider& other) override {
    SceneObject& trigger = other.Object();
    if (trigger.Tag() != "SignalEnemy" || !Object().ActiveInHierarchy()) {
      return;
    }
    const bool red = redAtEntry_[&other] && RedLampOf(trigger);
    redAtEntry_.erase(&other);
    const glm::vec3 toCar = GetTransform().Position() - trigger.GetTransform().Position();
    // Out of the far end (toward the junction) of a trigger holding its direction, on red.
    if (red &&
        TrafficDriveRules::SignalHolds(GetTransform().Forward(), trigger.GetTransform().Up()) &&
        glm::dot(toCar, trigger.GetTransform().Up()) < 0.0f) {
      ++redEntries;
      if (std::getenv("TRAFFIC_CITY_TRACE") != nullptr) {
        const glm::vec3 p = GetTransform().Position();
        std::cerr << "red entry t=" << GetEngine().GetClock().Time() << " " << Object().Name()
                  << " at " << p.x << "," << p.z << " through " << trigger.Name() << "\n";
      }
    }
  }

private:
  // The lamp of the line a traffic-facing trigger belongs to is red; without a lamp, the
  // trigger's own red.
  static bool RedLampOf(const SceneObject& trigger) {
    const auto* signal = trigger.GetComponent<TrafficSignal>();
    for (const SceneObject* at = &trigger; at != nullptr; at = at->Parent()) {
      if (const auto* link = at->GetComponent<SignalLampLink>()) {
        for (const SignalLampLink::Line& line : link->lines) {
          if (line.signalForTraffic == signal && line.lamp != nullptr) {
            return line.lamp->redOn;
          }
        }
      }
    }
    return signal != nullptr && signal->IsRed;
  }

  std::map<const void*, double> lastContact_;
  std::map<const Collider*, bool> redAtEntry_;
};

struct City {
  City(int cars, bool farStart, std::uint64_t seed = 11) : engine{seed} {
    prefs->SetInt("SelectedVehicle", 0);
    engine.Services().prefs = prefs.get();
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(2, "TrafficCity", [&, cars, farStart](Scene& scene) {
      SceneObject& root = BuildCity(scene, kData, 11);
      SignalSystem::Attach(scene, root, 11);
      SceneObject& poolObject = TrafficScene::Attach(scene, root, 11);
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& bus = scene.CreateObject("Bus");
      const Transform& start = root.FindChild("FreeRunSpawnPoint")->GetTransform();
      bus.GetTransform().SetPosition(start.Position());
      bus.GetTransform().SetRotation(start.Rotation());
      BusTemplate::Build(bus, catalogue.Models().front());
      bus.GetComponent<RigidBody>()->isKinematic = true;
      busT = &bus.GetTransform();
      info = root.GetComponent<WorldInfo>();
      pool = poolObject.GetComponent<TrafficPool>();
      poolObject.SetActive(true);
      if (farStart) {
        // Every car on the road, and kept there, for the cost figures.
        pool->MaximumDistanceAtStart = 100000;
      }
      // As the level set-up starts it round the bus.
      TrafficScene::Start(poolObject, *busT, cars, 1);
      for (SceneObject* car : pool->CarsInPool) {
        watches.push_back(&car->AddComponent<TrafficWatch>());
        traffic.push_back(car);
      }
      if (SceneObject* bikes = root.FindChild("Traffic/Bikes")) {
        for (Transform* bike : bikes->GetTransform().Children()) {
          traffic.push_back(&bike->Object());
        }
      }
    });
    engine.Scenes().LoadScene(2);
    engine.RunFrame(kStep);
  }

  double Frame() {
    const auto begin = std::chrono::steady_clock::now();
    engine.RunFrame(kStep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
        .count();
  }

  BusCatalogue catalogue = BusCatalogue::Load(kData);
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  PhysicsWorld physics;
  Engine engine;
  Transform* busT = nullptr;
  const WorldInfo* info = nullptr;
  TrafficPool* pool = nullptr;
  std::vector<TrafficWatch*> watches;
  std::vector<SceneObject*> traffic; // pool cars and bikes
};

// Moves the bus along the lanes at a steady speed, taking a drawn successor at each node. Where
// lanes meet it asks the traffic's junction book for its way as the cars do, waits short of the
// entry until it has it, and holds it until it is clear of the way's end.
class BusLoop {
public:
  BusLoop(const WorldInfo& info, Transform& bus, JunctionKeeper* keeper)
      : bus_(bus), keeper_(keeper) {
    const int start = info.lanes->NodeAhead(bus.Position(), bus.Forward(), 60.0f);
    node_ = info.nodes[static_cast<std::size_t>(std::max(0, start))];
    if (keeper_ != nullptr) {
      id_ = keeper_->Enrol();
    }
  }
  // A traffic vehicle within kBusGap metres in front of the bus, its middle on or beside the
  // bus's way (not its heading: mid-turn that points at the lane beside).
  bool Blocked(const std::vector<SceneObject*>& traffic, PhysicsWorld& physics) const {
    // A red line ahead holds it as it holds the traffic: a car following a bus that ran a red
    // would meet the line only inside it, too late to stop.
    if (RedAhead(physics)) {
      return true;
    }
    for (const SceneObject* vehicle : traffic) {
      if (!vehicle->ActiveInHierarchy()) {
        continue;
      }
      const glm::vec3 p = vehicle->GetTransform().Position();
      const glm::vec3 at = bus_.InverseTransformPoint(p);
      if (at.z > 0.0f && at.z < kBusGap &&
          !TrafficSight::OffTheWay(p, bus_.Position(), node_, kBusGap, kBusLaneHalf)) {
        return true;
      }
    }
    return false;
  }
  // A red line just ahead of the bus's front, facing it.
  bool RedAhead(PhysicsWorld& physics) const {
    const glm::vec3 front = bus_.Position() + bus_.Forward() * kBusFront + glm::vec3(0, 1, 0);
    const auto line =
        physics.Raycast(front, bus_.Forward(), kBusSeesLine, TrafficLayers::kRayMask, true);
    if (!line || line->object == nullptr || line->object->Tag() != "SignalEnemy") {
      return false;
    }
    const auto* signal = line->object->GetComponent<TrafficSignal>();
    return signal != nullptr && signal->IsRed &&
           TrafficDriveRules::SignalHolds(bus_.Forward(), line->object->GetTransform().Up());
  }
  void Step(float metres, Random& random, double time) {
    LetGoBehind();
    metres = std::min(metres, Room(random, time));
    while (metres > 0.0f && node_ != nullptr) {
      glm::vec3 to = node_->Position() - bus_.Position();
      to.y = 0.0f;
      const float left = glm::length(to);
      if (left <= metres) {
        bus_.SetPosition(bus_.Position() + to);
        metres -= left;
        if (way_ >= 0) {
          ways_.push_back(way_);
          way_ = -1;
        }
        Transform* next = after_ != nullptr ? after_ : NextWay(node_, random);
        after_ = nullptr;
        node_ = next;
        continue;
      }
      const glm::vec3 dir = to / left;
      bus_.SetPosition(bus_.Position() + dir * metres);
      bus_.SetRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
      metres = 0.0f;
    }
  }

private:
  static constexpr float kAsk = 16.0f;        // metres short of an entry the bus asks for its way
  static constexpr float kWaitShort = 7.5f;   // metres from its middle to the entry where it waits
  static constexpr float kClearAfter = 11.0f; // metres past a way's end before it lets it go

  // How far the bus may move now: all the way, or up to its waiting place while the way through
  // the entry ahead is not its own.
  float Room(Random& random, double time) {
    if (keeper_ == nullptr || node_ == nullptr) {
      return 1e9f;
    }
    const int entry = keeper_->NodeIndex(node_);
    const float left = glm::distance(Level(node_->Position()), Level(bus_.Position()));
    if (entry < 0 || !keeper_->Conflicts().IsEntry(entry) || left > kAsk) {
      return 1e9f;
    }
    if (after_ == nullptr) {
      after_ = NextWay(node_, random);
    }
    const int way =
        after_ != nullptr ? keeper_->Conflicts().ArcFrom(entry, keeper_->NodeIndex(after_)) : -1;
    if (way < 0 || keeper_->Book().Ask(id_, way, time)) {
      way_ = way;
      return 1e9f;
    }
    return std::max(0.0f, left - kWaitShort);
  }
  // Lets go of the ways the bus has driven out of.
  void LetGoBehind() {
    const auto& arcs =
        keeper_ != nullptr ? keeper_->Conflicts().Arcs() : std::vector<JunctionConflicts::Arc>{};
    std::erase_if(ways_, [&](int way) {
      const JunctionConflicts::Arc& arc = arcs[static_cast<std::size_t>(way)];
      const Transform* exit = keeper_->NodeAt(arc.exit);
      const bool onIt = std::find(arc.nodes.begin(), arc.nodes.end(), keeper_->NodeIndex(node_)) !=
                        arc.nodes.end();
      if (onIt || exit == nullptr ||
          glm::distance(exit->Position(), bus_.Position()) < kClearAfter) {
        return false;
      }
      keeper_->Book().Release(id_, way);
      return true;
    });
  }

  // A successor drawn at random among those that go straight on or turn right: a bus on its
  // round keeps to the kerb side and never waits across the oncoming lanes to turn left.
  Transform* NextWay(const Transform* node, Random& random) const {
    const auto* n = node->Object().GetComponent<Traffic_Node>();
    if (n == nullptr || n->NextNodes.empty()) {
      return nullptr;
    }
    std::vector<Transform*> ways;
    for (Transform* next : n->NextNodes) {
      if (TurnAlong(*node, next) > -0.5f) {
        ways.push_back(next);
      }
    }
    const std::vector<Transform*>& from = ways.empty() ? n->NextNodes : ways;
    return from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
  }
  // The turn (sine, right positive) from the leg into `node` to the road 20 m on via `next`.
  static float TurnAlong(const Transform& node, const Transform* next) {
    const Transform* at = next;
    const Transform* before = &node;
    for (float travelled = 0.0f; at != nullptr && travelled < 20.0f;) {
      travelled += glm::distance(before->Position(), at->Position());
      const auto* n = at->Object().GetComponent<Traffic_Node>();
      if (n == nullptr || n->NextNodes.empty()) {
        break;
      }
      before = at;
      at = n->NextNodes.front();
    }
    const glm::vec3 in = glm::normalize(Level(next->Position() - node.Position()));
    const glm::vec3 out =
        glm::normalize(Level(at != nullptr ? at->Position() - before->Position() : in));
    return glm::cross(in, out).y;
  }
  static glm::vec3 Level(glm::vec3 v) {
    v.y = 0.0f;
    return glm::length(v) > 1e-4f ? v : glm::vec3(0, 0, 1);
  }

  Transform& bus_;
  Transform* node_ = nullptr;
  JunctionKeeper* keeper_ = nullptr;
  int id_ = -1;
  Transform* after_ = nullptr; // drawn ahead of the entry the bus is coming up to
  int way_ = -1;               // the way through that entry, given
  std::vector<int> ways_;      // ways it is on or has just left
};

// No traffic vehicle within kRejoinClear metres of `at`.
bool ClearAround(const glm::vec3& at, const std::vector<SceneObject*>& traffic) {
  return std::none_of(traffic.begin(), traffic.end(), [&](const SceneObject* vehicle) {
    return vehicle->ActiveInHierarchy() &&
           glm::distance(vehicle->GetTransform().Position(), at) < kRejoinClear;
  });
}

// The car stands at a red line, or behind a queue that does: its middle ray meets a car that
// does, within `hops` cars.
bool AheadHeldByRed(const Transform& sensor, float length, const SceneObject& self,
                    PhysicsWorld& physics, int hops, const SceneObject* busAtRed);

// A car stands at a red line, or in the queue behind one: the queue is followed back through
// the cars, the bikes standing in it and the bus where it waits at the line itself (`busAtRed`,
// null when it does not).
bool HeldByRed(const Vehicle_TrafficHandler& car, PhysicsWorld& physics, int hops,
               const SceneObject* busAtRed) {
  if (car.DriveState().TorqueBySignal_val == 0) {
    return true;
  }
  if (hops <= 0 || car.DriveState().CurrentBrakeTorque <= 0 || car.F_MidSensor == nullptr) {
    return false;
  }
  return AheadHeldByRed(*car.F_MidSensor, car.SensorLength, car.Object(), physics, hops - 1,
                        busAtRed);
}

bool AheadHeldByRed(const Transform& sensor, float length, const SceneObject& self,
                    PhysicsWorld& physics, int hops, const SceneObject* busAtRed) {
  const auto hit =
      physics.Raycast(sensor.Position(), sensor.Forward(), length, TrafficLayers::kRayMask, false);
  for (const SceneObject* at = hit ? hit->object : nullptr; at != nullptr; at = at->Parent()) {
    if (at == &self) {
      return false;
    }
    if (busAtRed != nullptr && at == busAtRed) {
      return true;
    }
    if (const auto* ahead = at->GetComponent<Vehicle_TrafficHandler>()) {
      return HeldByRed(*ahead, physics, hops, busAtRed);
    }
    if (const auto* bike = at->GetComponent<Bike_TrafficHandler>()) {
      return hops > 0 && std::abs(bike->CurrentSpeed) < 1.0f &&
             bike->FrontMiddleSensor != nullptr &&
             AheadHeldByRed(*bike->FrontMiddleSensor, kBikeQueueLook, bike->Object(), physics,
                            hops - 1, busAtRed);
    }
  }
  return false;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) {
    sum += v;
  }
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// What one ten-minute run measured.
struct Sample {
  std::vector<double> movingByMinute;
  std::vector<double> movingApartFromRedByMinute; // of the cars not held by a red or behind one
  std::vector<double> atRedByMinute;              // held at a red line, or queued behind one
  float longestStand = 0.0f;
  int contacts = 0; // car-to-car, each counted once
  int redEntries = 0;
  int invariantBreaks = 0;
  std::vector<double> costs;
  int activeMin = 1000;
  double carSeconds = 0.0;
  double parkedCarSeconds = 0.0;
};

Sample LivingCity(std::uint64_t seed) {
  City city(20, false, seed);
  Random random(static_cast<std::uint32_t>(seed) + 5);
  BusLoop loop(*city.info, *city.busT,
               city.info->Object().GetComponentInChildren<JunctionKeeper>());
  // Parked off the carriageway, on the pavement beside its start, so that it holds up nobody.
  // At five minutes it rejoins the lane at its start once no vehicle is near it (a kinematic
  // bus swept across the lane would pin a car under it), and drives the loop from there.
  const glm::vec3 startAt = city.busT->Position();
  const glm::quat startFacing = city.busT->Rotation();
  bool rejoined = false;
  const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), city.busT->Forward());
  city.busT->SetPosition(city.busT->Position() + right * kParkAside);
  auto& feeder = city.pool->Object().AddComponent<TrafficAroundViewer>();
  feeder.viewer = city.busT;
  const int steps = static_cast<int>(kRun / kStep);
  Sample out;
  std::vector<double>& costs = out.costs;
  std::vector<float> standing(city.pool->CarsInPool.size(), 0.0f);
  float& longestStand = out.longestStand;
  double& carSeconds = out.carSeconds;
  double& parkedCarSeconds = out.parkedCarSeconds;
  int& invariantBreaks = out.invariantBreaks;
  int& activeMin = out.activeMin;
  int moving = 0;
  int samples = 0;
  int atRed = 0;
  // TRAFFIC_CITY_TRACE_STEPS=N lists the cars every N steps (every 10 s without it).
  const char* every = std::getenv("TRAFFIC_CITY_TRACE_STEPS");
  const int traceEvery = every != nullptr ? std::max(1, std::atoi(every)) : 500;
  for (int step = 0; step < steps; ++step) {
    if (step * kStep >= kHalfRun) {
      feeder.viewer = nullptr; // driving, the bus's own triggers feed the pool
    }
    // The bus keeps its distance to traffic in its path as a driver would: a kinematic bus
    // would otherwise shove cars into each other and over stop lines.
    if (step * kStep >= kHalfRun && !rejoined && ClearAround(startAt, city.traffic)) {
      city.busT->SetPosition(startAt);
      city.busT->SetRotation(startFacing);
      rejoined = true;
    }
    if (rejoined && !loop.Blocked(city.traffic, city.physics)) {
      loop.Step(static_cast<float>(30.0 / 3.6 * kStep), random, step * kStep); // 30 km/h
    }
    costs.push_back(city.Frame());
    if (!city.pool->InvariantHolds()) {
      ++invariantBreaks;
    }
    int active = 0;
    // Cars queued behind the bus where it waits at a red line are held by that red too.
    const SceneObject* busAtRed =
        rejoined && step % 50 == 0 && loop.RedAhead(city.physics) ? &city.busT->Object() : nullptr;
    for (std::size_t i = 0; i < city.pool->CarsInPool.size(); ++i) {
      SceneObject& car = *city.pool->CarsInPool[i];
      if (!car.ActiveSelf()) {
        standing[i] = 0.0f;
        continue;
      }
      ++active;
      carSeconds += kStep;
      parkedCarSeconds += step * kStep < kHalfRun ? kStep : 0.0;
      const auto* driver = car.GetComponent<Vehicle_TrafficHandler>();
      const float speed = glm::length(car.GetComponent<RigidBody>()->Velocity()) * 3.6f;
      const bool held = driver->DriveState().TorqueBySignal_val == 0;
      standing[i] = (speed < 1.0f && !held) ? standing[i] + static_cast<float>(kStep) : 0.0f;
      longestStand = std::max(longestStand, standing[i]);
      if (step % 50 == 0) {
        ++samples;
        moving += speed >= 1.0f ? 1 : 0;
        if (speed < 1.0f && HeldByRed(*driver, city.physics, kQueueHops, busAtRed)) {
          ++atRed;
        }
      }
    }
    activeMin = std::min(activeMin, active);
    if (std::getenv("TRAFFIC_CITY_TRACE") != nullptr && step % traceEvery == 0) {
      std::cerr << "t=" << step * kStep << " active=" << active
                << " free=" << city.pool->AvailableCars.size() << " bus=" << city.busT->Position().x
                << "," << city.busT->Position().z << " busfwd=" << city.busT->Forward().x << ","
                << city.busT->Forward().z << " ahead=" << loop.Blocked(city.traffic, city.physics)
                << "\n";
      for (std::size_t i = 0; i < city.pool->CarsInPool.size(); ++i) {
        SceneObject* car = city.pool->CarsInPool[i];
        if (!car->ActiveSelf()) {
          continue;
        }
        const auto* d = car->GetComponent<Vehicle_TrafficHandler>();
        const glm::vec3 p = car->GetTransform().Position();
        std::cerr << "  " << i << ":" << car->Name() << " " << p.x << "," << p.z
                  << " v=" << d->CurrentSpeed << " torque=" << d->DriveState().CurrentTorque
                  << " brake=" << d->DriveState().CurrentBrakeTorque
                  << " signal=" << d->DriveState().TorqueBySignal_val
                  << " giving=" << d->GivingWay()
                  << " node=" << (d->CurrentNode ? d->CurrentNode->Object().Name() : "-")
                  << " fwd=" << car->GetTransform().Forward().x << ","
                  << car->GetTransform().Forward().z;
        for (const Transform* sensor : {d->F_MidSensor, d->F_LeftSensor, d->F_RightSensor}) {
          const auto hit = city.physics.Raycast(sensor->Position(), sensor->Forward(),
                                                d->SensorLength, TrafficLayers::kRayMask, true);
          std::cerr << " | "
                    << (hit && hit->object
                            ? hit->object->Tag() + ":" + hit->object->Name() + "<" +
                                  (hit->object->Parent() ? hit->object->Parent()->Name()
                                                         : std::string("-"))
                            : std::string("none"));
        }
        std::cerr << "\n";
      }
    }
    if ((step + 1) % 3000 == 0) {
      out.movingByMinute.push_back(samples > 0 ? static_cast<double>(moving) / samples : 1.0);
      out.atRedByMinute.push_back(samples > 0 ? static_cast<double>(atRed) / samples : 0.0);
      out.movingApartFromRedByMinute.push_back(
          samples > atRed ? static_cast<double>(moving) / (samples - atRed) : 1.0);
      moving = 0;
      samples = 0;
      atRed = 0;
    }
  }
  int crashes = 0;
  for (const TrafficWatch* watch : city.watches) {
    crashes += watch->crashes;
    out.redEntries += watch->redEntries;
  }
  out.contacts = crashes / 2; // each car-to-car contact reaches both cars
  return out;
}

// The runs' figures together: the worst minute and stand of any run, contacts and red entries
// over all of them.
void Report(const std::vector<std::uint64_t>& seeds, const std::vector<Sample>& runs) {
  double movingMin = 1.0;
  double apartMin = 1.0;
  double atRedMax = 0.0;
  float longestStand = 0.0f;
  int contacts = 0;
  int redEntries = 0;
  int invariantBreaks = 0;
  int activeMin = 1000;
  double carSeconds = 0.0;
  double parkedCarSeconds = 0.0;
  std::vector<double> costs;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Sample& run = runs[r];
    std::cout << "moving_share_by_minute_seed_" << seeds[r];
    for (double share : run.movingByMinute) {
      std::cout << " " << share;
      movingMin = std::min(movingMin, share);
    }
    std::cout << "\n";
    std::cout << "at_red_share_by_minute_seed_" << seeds[r];
    for (double share : run.atRedByMinute) {
      std::cout << " " << share;
      atRedMax = std::max(atRedMax, share);
    }
    std::cout << "\n";
    std::cout << "moving_share_apart_from_red_by_minute_seed_" << seeds[r];
    for (double share : run.movingApartFromRedByMinute) {
      std::cout << " " << share;
      apartMin = std::min(apartMin, share);
    }
    std::cout << "\n";
    longestStand = std::max(longestStand, run.longestStand);
    contacts += run.contacts;
    redEntries += run.redEntries;
    invariantBreaks += run.invariantBreaks;
    activeMin = std::min(activeMin, run.activeMin);
    carSeconds += run.carSeconds;
    parkedCarSeconds += run.parkedCarSeconds;
    costs.insert(costs.end(), run.costs.begin(), run.costs.end());
  }
  std::cout << "moving_share_min " << movingMin << "\n";
  std::cout << "moving_share_min_apart_from_red " << apartMin << "\n";
  std::cout << "at_red_share_max " << atRedMax << "\n";
  std::cout << "longest_stand_s " << longestStand << "\n";
  std::cout << "car_collisions_per_car_hour " << contacts / (carSeconds / 3600.0) << "\n";
  std::cout << "car_collisions " << contacts << "\n";
  std::cout << "red_entries " << redEntries << "\n";
  std::cout << "pool_invariant_breaks " << invariantBreaks << "\n";
  std::cout << "step_ms_mean " << Mean(costs) << "\n";
  std::cout << "step_ms_p99 " << Percentile(costs, 0.99) << "\n";
  std::cout << "active_cars_min " << activeMin << "\n";
  std::cout << "runs " << runs.size() << "\n";
  std::cout << "car_hours " << carSeconds / 3600.0 << "\n";
  std::cout << "car_hours_parked " << parkedCarSeconds / 3600.0 << "\n";
  std::cout << "car_hours_driving " << (carSeconds - parkedCarSeconds) / 3600.0 << "\n";
  // How many of the pool's cars are on the road round the bus, on average, while it stands and
  // while it drives.
  const double half = kHalfRun * static_cast<double>(runs.size());
  std::cout << "active_cars_mean_parked " << parkedCarSeconds / half << "\n";
  std::cout << "active_cars_mean_driving " << (carSeconds - parkedCarSeconds) / half << "\n";
  std::cout << "parked_feed_period_s " << TrafficAroundViewer::kPeriod << "\n";
}

void Cost(int cars) {
  City city(cars, true);
  for (int i = 0; i < 250; ++i) {
    city.Frame(); // settle
  }
  std::vector<double> costs;
  for (int i = 0; i < 1500; ++i) {
    costs.push_back(city.Frame());
  }
  std::cout << "step_ms_mean_" << cars << " " << Mean(costs) << "\n";
}

} // namespace
} // namespace citybus

int main(int argc, char** argv) {
  citybus::Log::Configure("warn", {});
  // --cost-only skips the ten-minute drives; --runs N drives N of them, each with its own
  // seed (the traffic differs, the city is the same), three by default, from seed 11 or the one
  // --seed S gives.
  bool costOnly = false;
  int runs = 3;
  std::uint64_t first = 11;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cost-only") {
      costOnly = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seed" && i + 1 < argc) {
      first = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::cerr << "traffic_city: unknown argument " << arg
                << " (use --cost-only, --runs N or --seed S)\n";
      return 2;
    }
  }
  if (!costOnly) {
    std::vector<std::uint64_t> seeds;
    std::vector<citybus::Sample> samples;
    for (int r = 0; r < runs; ++r) {
      seeds.push_back(first + static_cast<std::uint64_t>(r));
      samples.push_back(citybus::LivingCity(seeds.back()));
    }
    citybus::Report(seeds, samples);
  }
  for (int cars : {5, 10, 20, 40}) {
    citybus::Cost(cars);
  }
  return 0;
}
