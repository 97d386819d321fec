#include "traffic/Vehicle_TrafficHandler.h"

#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "traffic/TrafficSignal.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficTuning.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "world/CityMap.h"
#include "world/CityPlan.h"
#include "world/LaneGraph.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// Counts the car bodies that run into the object it is on.
class CrashCounter : public Behaviour {
public:
  int crashes = 0;
  void OnCollisionEnter(const Collision& collision) override {
    if (collision.object != nullptr && collision.object->Tag() == "TrafficVehicle") {
      ++crashes;
    }
  }
};

// A car of `kind` on node 0 of `lanes`, heading along the first node's heading.
Vehicle_TrafficHandler& PlaceCar(Scene& scene, SceneObject& root,
                                 const std::vector<Transform*>& nodes, const LaneGraph& lanes,
                                 int kind, int node, const char* name) {
  const LaneNode& n = lanes.Node(node);
  const float yaw = glm::degrees(std::atan2(n.heading.x, n.heading.z));
  Transform& spawn = TrafficTestWorld::Spawn(scene, root, std::string(name) + "Spawn", n.position,
                                             yaw, nodes[static_cast<std::size_t>(node + 1)]);
  SceneObject& car =
      scene.GetEngine().Scenes().Instantiate(TrafficVehicleTemplates::Car(kind, 1), &root);
  car.SetName(name);
  car.GetTransform().SetPosition(spawn.Position());
  car.GetTransform().SetRotation(spawn.Rotation());
  auto& driver = *car.GetComponent<Vehicle_TrafficHandler>();
  driver.UsedSpawnPoint = &spawn.Object();
  return driver;
}

std::vector<Transform*> Nodes(Scene& scene, SceneObject& root, const LaneGraph& lanes) {
  std::vector<glm::vec3> points;
  for (const LaneNode& n : lanes.Nodes()) {
    points.push_back(n.position);
  }
  return TrafficTestWorld::Chain(scene, root, points);
}

float Length(const Vehicle_TrafficHandler& car) {
  return car.BodyCollider->GetComponent<BoxCollider>()->size.z;
}

// Distance from p to the polyline through the graph's nodes in order.
float OffPath(const LaneGraph& lanes, glm::vec3 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < lanes.Size(); ++i) {
    const glm::vec3 a = lanes.Node(static_cast<int>(i)).position;
    const glm::vec3 b = lanes.Node(static_cast<int>(i + 1)).position;
    const glm::vec3 ab = b - a;
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::distance(glm::vec3(p.x, 0, p.z), a + ab * t));
  }
  return best;
}

// Straight along +z, a right turn of `radius` metres, straight along +x.
LaneGraph TurnRoad(float radius) {
  LaneGraph lanes;
  const int a = lanes.Add({{0, 0, -30}, {0, 0, 1}});
  const int b = lanes.Add({{0, 0, 10}, {0, 0, 1}});
  const int c = lanes.Add({{radius, 0, 10 + radius}, {1, 0, 0}});
  const int d = lanes.Add({{radius + 70, 0, 10 + radius}, {1, 0, 0}});
  lanes.LinkStraight(a, b, 6.0f);
  lanes.LinkTurn(b, c, 3.0f);
  lanes.LinkStraight(c, d, 6.0f);
  // Renumber along the way: the chain follows successors from the first node.
  LaneGraph ordered;
  int at = a;
  int previous = -1;
  while (true) {
    const int added = ordered.Add({lanes.Node(at).position, lanes.Node(at).heading});
    if (previous >= 0) {
      ordered.Link(previous, added);
    }
    previous = added;
    if (lanes.Node(at).next.empty()) {
      break;
    }
    at = lanes.Node(at).next.front();
  }
  return ordered;
}

TEST(Vehicle_TrafficHandlerTest, EveryKindKeepsItsLaneThroughATurnAndStopsBehindAStandingCar) {
  for (int kind = 0; kind < TrafficTuning::kCarKinds; ++kind) {
    const LaneGraph lanes = TurnRoad(7.0f);
    Vehicle_TrafficHandler* car = nullptr;
    Vehicle_TrafficHandler* parked = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      const auto nodes = Nodes(scene, root, lanes);
      car = &PlaceCar(scene, root, nodes, lanes, kind, 0, "Car");
      // The standing car: after the turn, its driver off and its brakes on.
      const int stand = static_cast<int>(lanes.Size()) - 4;
      parked = &PlaceCar(scene, root, nodes, lanes, 3, stand, "Parked");
      parked->SetEnabled(false);
    });
    auto& counter = parked->Object().AddComponent<CrashCounter>();
    world.Steps(1);
    for (PhysicsWheel* wheel : {parked->WC_BL, parked->WC_BR, parked->WC_FL, parked->WC_FR}) {
      wheel->brakeTorque = 20000.0f;
    }
    world.Seconds(1.0);
    const glm::vec3 parkedAt = parked->GetTransform().Position();
    float worst = 0.0f;
    float fastest = 0.0f;
    for (int step = 0; step < 30 * 50; ++step) {
      world.Steps(1);
      worst = std::max(worst, OffPath(lanes, car->GetTransform().Position()));
      fastest = std::max(fastest, car->CurrentSpeed);
    }
    const std::string what = std::string(TrafficTuning::Car(kind).name);
    EXPECT_LT(worst, 0.8f) << what;
    EXPECT_GT(fastest, 25.0f) << what;
    EXPECT_LT(std::abs(car->CurrentSpeed), 1.0f) << what;
    // Stopped short of the standing car, after the turn, and never touched it.
    const float gap = glm::distance(car->GetTransform().Position(), parkedAt) -
                      (Length(*car) + Length(*parked)) / 2;
    EXPECT_GT(gap, 0.5f) << what;
    // Slowing, it closes up to the standing car rather than stopping a sensor's length off.
    EXPECT_LT(gap, Vehicle_TrafficHandler::kSightNear + 1.5f) << what;
    EXPECT_GT(car->GetTransform().Position().x, 7.0f) << what;
    EXPECT_EQ(counter.crashes, 0) << what;
    EXPECT_LT(glm::distance(parked->GetTransform().Position(), parkedAt), 0.05f) << what;
  }
}

// The city's own lane change on a four-lane street: three nodes of the kerb lane up to where it
// changes, then four of the lane beside it. `side` points from the kerb lane to the other one.
LaneGraph CityLaneChange(glm::vec3& side) {
  const CityPlan plan(CityMap::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data"), 11);
  for (const StreetSegment& segment : plan.Grid().Segments()) {
    if (plan.Grid().StreetAt(segment.street).lanesEachWay < 2) {
      continue;
    }
    const auto& kerb = plan.LaneRun(segment.street, segment.index, 1, 1);
    const auto& inner = plan.LaneRun(segment.street, segment.index, 1, 2);
    for (std::size_t k = 3; k < kerb.size(); ++k) {
      const auto& next = plan.Lanes().Node(kerb[k]).next;
      const auto into = std::find_first_of(inner.begin(), inner.end(), next.begin(), next.end());
      if (into == inner.end() || inner.end() - into < 4) {
        continue;
      }
      std::vector<int> way(kerb.begin() + static_cast<std::ptrdiff_t>(k) - 3,
                           kerb.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      way.insert(way.end(), into, into + 4);
      // Moved to the test world's middle, where the traffic's player stands.
      const glm::vec3 origin = plan.Lanes().Node(way.front()).position;
      LaneGraph lanes;
      for (int node : way) {
        const int added =
            lanes.Add({plan.Lanes().Node(node).position - origin, plan.Lanes().Node(node).heading});
        if (added > 0) {
          lanes.Link(added - 1, added);
        }
      }
      const glm::vec3 heading = plan.Lanes().Node(kerb[k]).heading;
      const glm::vec3 across =
          plan.Lanes().Node(*into).position - plan.Lanes().Node(kerb[k]).position;
      side = glm::normalize(across - heading * glm::dot(across, heading));
      return lanes;
    }
  }
  ADD_FAILURE() << "no lane change on the city's four-lane streets";
  return {};
}

// Changing lanes halfway along a block, a car comes out of the change in its new lane: it does
// not swing past it towards the centre line, where the other direction changes lanes too.
TEST(Vehicle_TrafficHandlerTest, EveryKindChangesLanesWithoutSwingingPastItsNewLane) {
  glm::vec3 side{0.0f};
  const LaneGraph lanes = CityLaneChange(side);
  ASSERT_GE(lanes.Size(), 8u);
  const glm::vec3 newLane = lanes.Node(static_cast<int>(lanes.Size()) - 1).position;
  ASSERT_LT(glm::length(newLane), 100.0f);
  for (int kind = 0; kind < TrafficTuning::kCarKinds; ++kind) {
    const std::string what = std::string(TrafficTuning::Car(kind).name);
    Vehicle_TrafficHandler* car = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      car = &PlaceCar(scene, root, Nodes(scene, root, lanes), lanes, kind, 0, "Car");
    });
    float beyond = -1e9f;
    float fastest = 0.0f;
    for (int step = 0; step < 12 * 50 && car->Object().ActiveSelf(); ++step) {
      world.Steps(1);
      beyond = std::max(beyond, glm::dot(car->GetTransform().Position() - newLane, side));
      fastest = std::max(fastest, car->CurrentSpeed);
    }
    EXPECT_GT(fastest, 25.0f) << what;
    EXPECT_GT(beyond, -0.5f) << what << " never reached its new lane";
    EXPECT_LT(beyond, 0.5f) << what << " swung past its new lane";
  }
}

// Nodes every 8 m along +z from z = -30 to 90.
LaneGraph StraightRoad() {
  LaneGraph line;
  for (int i = 0; i < 16; ++i) {
    line.Add({{0, 0, -30.0f + 8.0f * static_cast<float>(i)}, {0, 0, 1}});
    if (i > 0) {
      line.Link(i - 1, i);
    }
  }
  return line;
}

// A traffic-facing signal trigger across the lane at z, holding traffic that drives along +z.
TrafficSignal& SignalAcross(Scene& scene, SceneObject& root, float z) {
  SceneObject& trigger = scene.CreateObject("Line_SignalEnemy", &root);
  trigger.SetTag("SignalEnemy");
  const glm::vec3 up{0, 0, -1};
  const glm::vec3 right = glm::cross(up, glm::vec3(0, 1, 0));
  trigger.GetTransform().SetPosition({0, 1.5f, z});
  trigger.GetTransform().SetRotation(glm::quat_cast(glm::mat3(right, up, glm::vec3(0, 1, 0))));
  trigger.AddComponent<BoxCollider>(glm::vec3(3.5f, 3.0f, 3.0f), glm::vec3(0.0f), true);
  auto& signal = trigger.AddComponent<TrafficSignal>();
  signal.IsRed = true;
  return signal;
}

TEST(Vehicle_TrafficHandlerTest, ACarStopsAtARedLineAndPullsAwayOnGreen) {
  Vehicle_TrafficHandler* car = nullptr;
  TrafficSignal* signal = nullptr;
  TrafficSignal* otherWay = nullptr;
  std::vector<glm::vec3> points;
  for (float z = -40; z <= 100; z += 6) {
    points.push_back({0, 0, z});
  }
  LaneGraph line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    line.Add({points[i], {0, 0, 1}});
    if (i > 0) {
      line.Link(static_cast<int>(i - 1), static_cast<int>(i));
    }
  }
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    const auto nodes = Nodes(scene, root, line);
    car = &PlaceCar(scene, root, nodes, line, 1, 0, "Car");
    // A red for the other direction first: it must not hold this car.
    otherWay = &SignalAcross(scene, root, 0.0f);
    otherWay->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)) *
                                         otherWay->GetTransform().Rotation());
    signal = &SignalAcross(scene, root, 40.0f);
  });
  world.Seconds(14.0);
  const float stopLine = 40.0f + 1.5f;
  const float nose = car->GetTransform().Position().z + Length(*car) / 2;
  EXPECT_LT(nose, stopLine);
  // It passed the other way's red and came up to its own line: within a few metres of the
  // trigger's face (1.5 m before z = 40), not where its rays first reached the red.
  EXPECT_GT(nose, 40.0f - 1.5f - 4.5f);
  EXPECT_LT(std::abs(car->CurrentSpeed), 1.0f);
  EXPECT_EQ(car->DriveState().TorqueBySignal_val, 0);
  signal->IsRed = false;
  world.Seconds(0.1);
  EXPECT_EQ(car->DriveState().TorqueBySignal_val, 1);
  EXPECT_EQ(car->DriveState().BrakeBySignal_val, 0);
  EXPECT_GT(car->WC_BL->motorTorque, 0.0f);
  world.Seconds(5.0);
  EXPECT_GT(car->GetTransform().Position().z, stopLine + 5.0f);
}

// A car that went through its red line (it could not stop in time, or it was shoved) is past it:
// the red no longer holds it, and it clears the junction rather than stand there for good.
TEST(Vehicle_TrafficHandlerTest, ACarCarriedPastItsRedLineDrivesOn) {
  Vehicle_TrafficHandler* car = nullptr;
  const LaneGraph line = StraightRoad();
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    car = &PlaceCar(scene, root, Nodes(scene, root, line), line, 1, 0, "Car");
    SignalAcross(scene, root, 0.0f);
  });
  world.Seconds(10.0);
  ASSERT_EQ(car->DriveState().TorqueBySignal_val, 0);
  ASSERT_LT(car->GetTransform().Position().z, 0.0f);
  // Shoved onto the line, where the red holds it hard, then through: its back 2 m past the
  // trigger's far side, the light still red.
  car->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  world.Seconds(0.5);
  ASSERT_EQ(car->DriveState().BrakeBySignal_val, 10 * car->MaxBrakeTorque);
  car->GetTransform().SetPosition({0.0f, 0.0f, 1.5f + 2.0f + Length(*car) / 2});
  world.Seconds(0.2);
  EXPECT_EQ(car->DriveState().TorqueBySignal_val, 1);
  const float at = car->GetTransform().Position().z;
  world.Seconds(4.0);
  EXPECT_GT(car->GetTransform().Position().z, at + 5.0f);
}

// Held by a red, a car whose front sensor has crept into the signal's trigger while its body
// stopped short of it still sees the light turn green.
TEST(Vehicle_TrafficHandlerTest, ACarWithItsSensorInsideTheTriggerSeesTheGreen) {
  Vehicle_TrafficHandler* car = nullptr;
  TrafficSignal* signal = nullptr;
  const LaneGraph line = StraightRoad();
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    car = &PlaceCar(scene, root, Nodes(scene, root, line), line, 3, 0, "Car");
    signal = &SignalAcross(scene, root, 0.0f);
  });
  world.Seconds(10.0);
  ASSERT_EQ(car->DriveState().TorqueBySignal_val, 0);
  // The body's front 5 cm short of the trigger (which reaches 1.5 m before its middle), the
  // sensor ahead of the front inside it.
  car->GetTransform().SetPosition({0.0f, 0.0f, -1.5f - 0.05f - Length(*car) / 2});
  world.Seconds(1.0);
  ASSERT_EQ(car->DriveState().TorqueBySignal_val, 0);
  signal->IsRed = false;
  world.Seconds(0.2);
  EXPECT_EQ(car->DriveState().TorqueBySignal_val, 1);
}

// Behind a car at a signal's line a car closes up to it without touching it: at a red, and at a
// green while the car ahead still stands in the trigger, whose face the car behind would
// otherwise take for open road.
TEST(Vehicle_TrafficHandlerTest, ACarBehindOneAtTheLineClosesUpWithoutTouchingIt) {
  for (const bool red : {true, false}) {
    SCOPED_TRACE(red ? "red" : "green, the car ahead standing in the trigger");
    Vehicle_TrafficHandler* ahead = nullptr;
    Vehicle_TrafficHandler* behind = nullptr;
    const LaneGraph line = StraightRoad();
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      const auto nodes = Nodes(scene, root, line);
      // A hatchback ahead, a small lorry behind: the lorry's side rays pass the narrow car.
      ahead = &PlaceCar(scene, root, nodes, line, 0, 5, "Ahead");
      behind = &PlaceCar(scene, root, nodes, line, 4, 0, "Behind");
      SignalAcross(scene, root, 20.0f).IsRed = red;
    });
    auto& counter = behind->Object().AddComponent<CrashCounter>();
    if (!red) {
      // Standing with its back 0.3 m inside the trigger, which begins 1.5 m before z = 20.
      ahead->GetTransform().SetPosition({0.0f, 0.0f, 18.5f + 0.3f + Length(*ahead) / 2});
      ahead->SetEnabled(false);
      for (PhysicsWheel* wheel : {ahead->WC_BL, ahead->WC_BR, ahead->WC_FL, ahead->WC_FR}) {
        wheel->brakeTorque = 20000.0f;
      }
    }
    world.Seconds(16.0);
    const float gap = (ahead->GetTransform().Position().z - Length(*ahead) / 2) -
                      (behind->GetTransform().Position().z + Length(*behind) / 2);
    EXPECT_LT(std::abs(behind->CurrentSpeed), 1.0f);
    EXPECT_GT(gap, 0.3f);
    EXPECT_LT(gap, 5.0f);
    EXPECT_EQ(counter.crashes, 0);
  }
}

TEST(Vehicle_TrafficHandlerTest, ACarOnItsSideIsSetUprightAfterThreeSeconds) {
  Vehicle_TrafficHandler* car = nullptr;
  LaneGraph line;
  line.Add({{0, 0, 0}, {0, 0, 1}});
  line.Add({{0, 0, 120}, {0, 0, 1}});
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    car = &PlaceCar(scene, root, Nodes(scene, root, line), line, 0, 0, "Car");
  });
  world.Seconds(1.0);
  Transform& t = car->GetTransform();
  t.SetPosition(t.Position() + glm::vec3(0, 1.0f, 0));
  t.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  world.Seconds(2.5);
  EXPECT_GT(TrafficDriveRules::RollAngle(t.Rotation()), 60.0f);
  world.Seconds(1.0);
  const float roll = TrafficDriveRules::RollAngle(t.Rotation());
  EXPECT_TRUE(roll < 20.0f || roll > 340.0f) << roll;
}

} // namespace
} // namespace citybus
