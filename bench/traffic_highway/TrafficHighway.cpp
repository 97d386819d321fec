// One lap of the highway among its traffic: the long route's 10 pool cars started round the bus
// as a drive starts them, the overtakers, and the bus driven round the loop in its kerb lane at
// a steady speed (kinematic, so it holds up nobody it does not meet). Prints one `FIGURE VALUE`
// a line: the longest stand of a pool car, car-to-car contacts per car-hour, the overtakers'
// passes of the bus and their longest stand, pool invariant breaks, and the step cost.
// TRAFFIC_HIGHWAY_TRACE=1 prints every car standing over 5 s, with what its rays see, and each
// contact.
//   traffic_highway [--speed KMH]   (default 80 km/h by the speed label, 40 on the body)
//   traffic_highway --viewer NAME   two minutes of the world viewer's traffic from a viewpoint

#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficScene.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"
#include "world/WorldInfo.h"
#include "world/Worlds.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
constexpr double kStep = 0.02;
constexpr int kCars = 10;       // the long route by day
constexpr int kViewerCars = 20; // the world viewer

bool Tracing() {
  return std::getenv("TRAFFIC_HIGHWAY_TRACE") != nullptr;
}

std::string NameOf(const SceneObject* object) {
  if (object == nullptr) {
    return "-";
  }
  return object->Tag() + ":" + object->Name() + "<" +
         (object->Parent() != nullptr ? object->Parent()->Name() : std::string("-"));
}

// On each traffic vehicle: contacts with other traffic vehicles.
class ContactWatch : public Behaviour {
public:
  int contacts = 0;
  void OnCollisionEnter(const Collision& collision) override {
    if (collision.object == nullptr || collision.object->Tag() != "TrafficVehicle") {
      return;
    }
    ++contacts;
    if (Tracing()) {
      const glm::vec3 p = GetTransform().Position();
      std::cerr << "contact t=" << GetEngine().GetClock().Time() << " " << Object().Name() << " at "
                << p.x << "," << p.z << " with " << NameOf(collision.object)
                << " rel=" << glm::length(collision.relativeVelocity) << "\n";
    }
  }
};

struct Highway {
  // With a viewpoint's name the pool starts round a still camera there, as the world viewer
  // starts it (20 cars, fed at the spawn triggers near the camera), and the bus stays aside.
  explicit Highway(const std::string& viewpoint = "") {
    prefs->SetInt("SelectedVehicle", 0);
    engine.Services().prefs = prefs.get();
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(2, "TrafficHighway", [&](Scene& scene) {
      SceneObject& root = BuildHighway(scene, kData, 11);
      SceneObject& poolObject = TrafficScene::Attach(scene, root, 11);
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& bus = scene.CreateObject("Bus");
      const Transform& start = root.FindChild("HighwaySpawnPoint")->GetTransform();
      bus.GetTransform().SetPosition(start.Position());
      bus.GetTransform().SetRotation(start.Rotation());
      BusTemplate::Build(bus, catalogue.Models().front());
      bus.GetComponent<RigidBody>()->isKinematic = true;
      busT = &bus.GetTransform();
      info = root.GetComponent<WorldInfo>();
      pool = poolObject.GetComponent<TrafficPool>();
      if (viewpoint.empty()) {
        TrafficScene::Start(poolObject, *busT, kCars, 1);
      } else {
        SceneObject& camera = scene.CreateObject("ViewerCamera");
        for (const Viewpoint& view : info->viewpoints) {
          if (view.name == viewpoint) {
            camera.GetTransform().SetPosition(view.eye);
          }
        }
        busT->SetPosition(busT->Position() + glm::vec3(60.0f, 0.0f, 0.0f)); // off the road
        TrafficScene::StartAround(poolObject, camera.GetTransform(), kViewerCars);
      }
      for (SceneObject* car : pool->CarsInPool) {
        watches.push_back(&car->AddComponent<ContactWatch>());
      }
      for (auto* overtaker : root.GetComponentsInChildren<Vehicle_Traffic_OverTake>(true)) {
        overtakers.push_back(overtaker);
        watches.push_back(&overtaker->Object().AddComponent<ContactWatch>());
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
  Engine engine{11};
  Transform* busT = nullptr;
  const WorldInfo* info = nullptr;
  TrafficPool* pool = nullptr;
  std::vector<ContactWatch*> watches;
  std::vector<Vehicle_Traffic_OverTake*> overtakers;
};

// Moves the bus along its lane: at each node the successor straightest ahead, so it keeps its
// lane and passes the crossovers by.
class LaneKeeper {
public:
  LaneKeeper(const WorldInfo& info, Transform& bus) : bus_(bus) {
    const int start = info.lanes->NodeAhead(bus.Position(), bus.Forward(), 60.0f);
    node_ = info.nodes[static_cast<std::size_t>(std::max(0, start))];
  }
  // Returns the metres moved.
  float Step(float metres) {
    const float wanted = metres;
    while (metres > 0.0f && node_ != nullptr) {
      glm::vec3 to = node_->Position() - bus_.Position();
      to.y = 0.0f;
      const float left = glm::length(to);
      if (left <= metres) {
        bus_.SetPosition(bus_.Position() + to);
        metres -= left;
        node_ = Straightest(*node_);
        continue;
      }
      const glm::vec3 dir = to / left;
      bus_.SetPosition(bus_.Position() + dir * metres);
      bus_.SetRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
      metres = 0.0f;
    }
    return wanted - metres;
  }

private:
  Transform* Straightest(const Transform& from) const {
    const auto* node = from.Object().GetComponent<Traffic_Node>();
    Transform* best = nullptr;
    float bestDot = -2.0f;
    for (Transform* next : node != nullptr ? node->NextNodes : std::vector<Transform*>{}) {
      const glm::vec3 d = next->Position() - from.Position();
      const float dot = glm::dot(glm::normalize(d), bus_.Forward());
      if (dot > bestDot) {
        bestDot = dot;
        best = next;
      }
    }
    return best;
  }

  Transform& bus_;
  Transform* node_ = nullptr;
};

float SpeedOf(const SceneObject& car) {
  const auto* body = car.GetComponent<RigidBody>();
  return body != nullptr ? glm::length(body->Velocity()) * 3.6f : 0.0f;
}

void TraceStander(Highway& world, const SceneObject& car, float stood) {
  const glm::vec3 p = car.GetTransform().Position();
  std::cerr << "  stands " << stood << " s: " << car.Name() << " at " << p.x << "," << p.z
            << " fwd=" << car.GetTransform().Forward().x << "," << car.GetTransform().Forward().z;
  if (const auto* d = car.GetComponent<Vehicle_TrafficHandler>()) {
    std::cerr << " torque=" << d->DriveState().CurrentTorque
              << " brake=" << d->DriveState().CurrentBrakeTorque
              << " signal=" << d->DriveState().TorqueBySignal_val
              << " node=" << (d->CurrentNode ? d->CurrentNode->Object().Name() : "-");
    for (const Transform* sensor : {d->F_MidSensor, d->F_LeftSensor, d->F_RightSensor}) {
      const auto hit = world.physics.Raycast(sensor->Position(), sensor->Forward(), d->SensorLength,
                                             TrafficLayers::kRayMask, true);
      std::cerr << " | "
                << (hit ? NameOf(hit->object) + " @" + std::to_string(hit->distance)
                        : std::string("none"));
    }
  }
  std::cerr << "\n";
}

// Whether `car` is ahead of the bus along its heading, within `lateral` metres of its line.
int SideOf(const Transform& bus, const Transform& car, float lateral) {
  const glm::vec3 offset = car.Position() - bus.Position();
  const float along = glm::dot(offset, bus.Forward());
  if (glm::length(offset - bus.Forward() * along) > lateral) {
    return 0;
  }
  return along > 0.0f ? 1 : -1;
}

void OneLap(float shownKmh) {
  Highway world;
  LaneKeeper lane(*world.info, *world.busT);
  const float lap = 2.0f * 1100.0f + 2.0f * 3.14159265f * 320.0f;
  // The speed label shows twice the body's speed.
  const auto perStep = static_cast<float>(shownKmh / 2.0f / 3.6f * kStep);
  std::vector<double> costs;
  const std::size_t cars = world.pool->CarsInPool.size();
  std::vector<float> standing(cars, 0.0f);
  std::vector<float> overtakerStanding(world.overtakers.size(), 0.0f);
  std::vector<int> lastSide(world.overtakers.size(), 0);
  float longestStand = 0.0f;
  float overtakerLongest = 0.0f;
  double carSeconds = 0.0;
  int invariantBreaks = 0;
  int passes = 0;
  float driven = 0.0f;
  int step = 0;
  for (; driven < lap; ++step) {
    driven += lane.Step(perStep);
    costs.push_back(world.Frame());
    invariantBreaks += world.pool->InvariantHolds() ? 0 : 1;
    const bool traceNow = Tracing() && step % 250 == 0;
    for (std::size_t i = 0; i < cars; ++i) {
      const SceneObject& car = *world.pool->CarsInPool[i];
      if (!car.ActiveSelf()) {
        standing[i] = 0.0f;
        continue;
      }
      carSeconds += kStep;
      standing[i] = SpeedOf(car) < 1.0f ? standing[i] + static_cast<float>(kStep) : 0.0f;
      longestStand = std::max(longestStand, standing[i]);
      if (traceNow && standing[i] > 5.0f) {
        TraceStander(world, car, standing[i]);
      }
    }
    for (std::size_t i = 0; i < world.overtakers.size(); ++i) {
      const SceneObject& car = world.overtakers[i]->Object();
      overtakerStanding[i] =
          SpeedOf(car) < 1.0f ? overtakerStanding[i] + static_cast<float>(kStep) : 0.0f;
      overtakerLongest = std::max(overtakerLongest, overtakerStanding[i]);
      // A pass: from behind the bus to ahead of it, near its line.
      const int side = SideOf(*world.busT, car.GetTransform(), 12.0f);
      if (side != 0) {
        passes += lastSide[i] < 0 && side > 0 ? 1 : 0;
        lastSide[i] = side;
      }
      if (traceNow) {
        const glm::vec3 p = car.GetTransform().Position();
        const Vehicle_Traffic_OverTake& o = *world.overtakers[i];
        const glm::vec3 f = car.GetTransform().Forward();
        std::cerr << "  " << car.Name() << " at " << p.x << "," << p.y << "," << p.z
                  << " fwd=" << f.x << "," << f.y << "," << f.z << " v=" << SpeedOf(car)
                  << " wheel_v=" << o.CurrentSpeed << " max=" << o.MaxSpeed
                  << " torque=" << o.CurrentTorque() << " steer=" << o.SteerInput
                  << " overtaking=" << o.isOverTaking << " reversing=" << o.Reversing
                  << " node=" << (o.CurrentNode ? o.CurrentNode->Object().Name() : "-");
        if (o.FrontMiddleSensor != nullptr) {
          const auto hit =
              world.physics.Raycast(o.FrontMiddleSensor->Position(), o.FrontMiddleSensor->Forward(),
                                    o.SensorLength, TrafficLayers::kRayMask, true);
          std::cerr << " | "
                    << (hit ? NameOf(hit->object) + " @" + std::to_string(hit->distance)
                            : std::string("none"));
        }
        std::cerr << "\n";
      }
    }
    if (traceNow) {
      std::cerr << "t=" << step * kStep << " bus " << world.busT->Position().x << ","
                << world.busT->Position().z << " free=" << world.pool->AvailableCars.size() << "\n";
    }
  }
  int contacts = 0;
  for (const ContactWatch* watch : world.watches) {
    contacts += watch->contacts;
  }
  std::sort(costs.begin(), costs.end());
  double sum = 0.0;
  for (double c : costs) {
    sum += c;
  }
  std::cout << "lap_s " << step * kStep << "\n";
  std::cout << "longest_stand_s " << longestStand << "\n";
  // Each contact between two watched vehicles reaches both.
  std::cout << "car_contacts_per_car_hour " << (contacts / 2.0) / (carSeconds / 3600.0) << "\n";
  std::cout << "overtaker_passes_of_bus " << passes << "\n";
  std::cout << "overtaker_longest_stand_s " << overtakerLongest << "\n";
  std::cout << "pool_invariant_breaks " << invariantBreaks << "\n";
  std::cout << "step_ms_mean " << sum / static_cast<double>(costs.size()) << "\n";
  std::cout << "step_ms_p99 " << costs[static_cast<std::size_t>(0.99 * (costs.size() - 1))] << "\n";
}

// The world viewer's traffic seen from a still camera for `seconds`: the longest stand, and with
// the trace every car standing over 5 s.
void Viewer(const std::string& viewpoint, float seconds) {
  Highway world(viewpoint);
  std::vector<float> standing(world.pool->CarsInPool.size(), 0.0f);
  float longestStand = 0.0f;
  const int steps = static_cast<int>(seconds / kStep);
  for (int step = 0; step < steps; ++step) {
    world.Frame();
    for (std::size_t i = 0; i < standing.size(); ++i) {
      const SceneObject& car = *world.pool->CarsInPool[i];
      standing[i] =
          car.ActiveSelf() && SpeedOf(car) < 1.0f ? standing[i] + static_cast<float>(kStep) : 0.0f;
      longestStand = std::max(longestStand, standing[i]);
      if (Tracing() && step % 250 == 0 && standing[i] > 5.0f) {
        TraceStander(world, car, standing[i]);
      }
    }
    if (Tracing() && step % 250 == 0) {
      std::cerr << "t=" << step * kStep << " free=" << world.pool->AvailableCars.size() << "\n";
    }
  }
  std::cout << "viewer_longest_stand_s " << longestStand << "\n";
}

} // namespace
} // namespace citybus

int main(int argc, char** argv) {
  citybus::Log::Configure("warn", {});
  float shown = 80.0f;
  std::string viewpoint;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--speed") {
      shown = std::stof(argv[i + 1]);
    } else if (std::string(argv[i]) == "--viewer") {
      viewpoint = argv[i + 1];
    }
  }
  if (!viewpoint.empty()) {
    citybus::Viewer(viewpoint, 120.0f);
    return 0;
  }
  citybus::OneLap(shown);
  return 0;
}
