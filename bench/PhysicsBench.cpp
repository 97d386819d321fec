// One physics step of a busy street: a 10 t bus and 20, 50 or 100 cars on four wheels each,
// driving on a ground of 450 static boxes, with 60, 240 or 960 ray casts of 30 m (the traffic's
// look-ahead) per step.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace citybus {
namespace {

// Builds a street once per pair of arguments and then times the physics world directly, without
// the engine's frame loop. Street's constructor gives its world to the engine, loads a scene whose
// callback fills the vehicle list, and runs frames until the traffic is moving. The benchmark then
// steps that same world, dispatches its reports and casts the rays, timing the three as one
// sample. Vehicles keep plain pointers to components in the scene, so they are usable only while
// that scene is loaded.
constexpr float kStep = 0.02f;

// Wheels 0 and 1 are the front pair, at +axle, and 2 and 3 the rear pair. Build relies on this
// order to steer the front and drive the rear.
struct Vehicle {
  RigidBody* body = nullptr;
  std::array<PhysicsWheel*, 4> wheels{};
};

// Axle and track are distances from the centre, so they are half the full spans: the bus, with 4
// and 1.05, has its axles 8 m apart and its wheels 2.1 m apart across.
Vehicle MakeVehicle(Scene& scene, const std::string& name, const glm::vec3& position, float mass,
                    const glm::vec3& size, float axle, float track, float spring) {
  Vehicle v;
  SceneObject& root = scene.CreateObject(name);
  root.GetTransform().localPosition = position;
  // Raised by half its height, so the bottom of the box is level with the root.
  root.AddComponent<BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f));
  SceneObject& com = scene.CreateObject("COM", &root);
  // Lower than the middle of the box, which is 1.2 m up for the bus; a low centre of mass resists
  // tipping over in the constant turn.
  com.GetTransform().localPosition = glm::vec3(0.0f, 0.4f, 0.0f);
  v.body = &root.AddComponent<RigidBody>(mass);
  v.body->centerOfMassMarker = &com.GetTransform();
  const std::array<glm::vec2, 4> corners{glm::vec2(-track, axle), glm::vec2(track, axle),
                                         glm::vec2(-track, -axle), glm::vec2(track, -axle)};
  for (int i = 0; i < 4; ++i) {
    SceneObject& mount = scene.CreateObject("Wheel" + std::to_string(i), &root);
    mount.GetTransform().localPosition = glm::vec3(corners[i].x, 0.0f, corners[i].y);
    PhysicsWheel& w = mount.AddComponent<PhysicsWheel>();
    w.radius = 0.45f;
    w.suspensionDistance = 0.3f;
    // The second figure follows the spring at a tenth of it, 35000 for the bus and 6000 for a car,
    // so both ride alike despite their different weights.
    w.suspensionSpring = {spring, 0.1f * spring, 0.5f};
    w.mass = mass / 100.0f;
    v.wheels[i] = &w;
  }
  return v;
}

struct Street {
  Street(int cars, int rays) : cars_(cars), rays_(rays) {
    engine.SetPhysics(&world);
    engine.Services().physics = &world;
    // The callback captures this, so a Street has to stay where it was constructed and must not be
    // copied or moved.
    engine.Scenes().Register(0, "Street", [this](Scene& scene) { Build(scene); });
    engine.Scenes().LoadScene(0);
    // A hundred frames of 0.02 s make two seconds of game time.
    for (int i = 0; i < 100; ++i) {
      engine.RunFrame(kStep); // settle, then get going
    }
  }

  void Build(Scene& scene) {
    for (int x = 0; x < 30; ++x) {
      for (int z = 0; z < 15; ++z) {
        SceneObject& tile = scene.CreateObject("Tile");
        // The tiles are 1 m thick and centred at -0.5, which puts their top at y = 0. Spaced as
        // wide as they are, they join without gaps.
        tile.GetTransform().localPosition =
            glm::vec3(x * 20.0f - 300.0f, -0.5f, z * 20.0f - 150.0f);
        tile.AddComponent<BoxCollider>(glm::vec3(20.0f, 1.0f, 20.0f));
      }
    }
    vehicles.push_back(MakeVehicle(scene, "Bus", glm::vec3(0.0f, 0.6f, 0.0f), 10000.0f,
                                   glm::vec3(2.5f, 2.4f, 12.0f), 4.0f, 1.05f, 350000.0f));
    for (int i = 0; i < cars_; ++i) {
      // Rows of ten, 30 m by 20 m apart, clear of the bus in the middle.
      const int row = i / 10;
      // Rows from the fifth on shift by 20 m to leave room for the bus at z = 0: row 4 lies at 80
      // - 110 = -30 and row 5 at 100 - 110 + 20 = 10.
      const glm::vec3 at((i % 10) * 30.0f - 135.0f, 0.6f,
                         row * 20.0f - 110.0f + (row >= 5 ? 20.0f : 0.0f));
      vehicles.push_back(MakeVehicle(scene, "Car" + std::to_string(i), at, 1500.0f,
                                     glm::vec3(1.8f, 1.4f, 4.2f), 1.3f, 0.75f, 60000.0f));
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      Vehicle& v = vehicles[i];
      // Scaled by mass so that heavy and light vehicles pull away alike: 800 a wheel for the bus,
      // 120 for a car.
      const float torque = v.body->mass * 0.08f;
      v.wheels[2]->motorTorque = v.wheels[3]->motorTorque = torque;
      v.wheels[0]->steerAngle = v.wheels[1]->steerAngle = (i % 2 == 0 ? 12.0f : -12.0f);
      v.body->drag = 0.3f; // so they cruise rather than run away
    }
  }

  // The vehicles take turns to look ahead, a little to the left and a little to the right.
  int CastRays() {
    int hits = 0;
    for (int r = 0; r < rays_; ++r) {
      // Rays go round the list, so with 101 vehicles and 60 rays only the first 60 look ahead,
      // while 21 vehicles get two or three each.
      const Vehicle& v = vehicles[r % vehicles.size()];
      const Transform& t = v.body->GetTransform();
      // Integer division splits the rays into thirds. Of 60, rays 0 to 19 go straight, 20 to 39
      // about 17 degrees to the right and 40 to 59 as far to the left.
      const int third = r * 3 / rays_;
      const float turn = third == 0 ? 0.0f : (third == 1 ? 0.3f : -0.3f);
      // The slight downward lean drops the ray about 0.6 m over its 30 m, less than the 1 m it
      // starts above the root.
      const glm::vec3 dir = glm::normalize(t.Forward() + t.Right() * turn - t.Up() * 0.02f);
      hits += world.Raycast(t.Position() + t.Up() * 1.0f + t.Forward() * 3.0f, dir, 30.0f) ? 1 : 0;
    }
    return hits;
  }

  int cars_;
  int rays_;
  // Declared before the engine, so it is destroyed after the engine that points to it.
  PhysicsWorld world;
  Engine engine;
  std::vector<Vehicle> vehicles;
};

// Takes the samples by copy, so the caller's order survives the sort. The index is rounded down:
// of 3000 samples, 0.99 * 2999 = 2969.01 picks index 2969. There must be at least one sample, or
// size() - 1 wraps round.
double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

void BM_PhysicsStepBusyStreet(benchmark::State& state) {
  Street street(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> micros;
  int hits = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    street.world.Step(kStep);
    street.world.DispatchReports();
    hits += street.CastRays();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    // Stored after the clock has been read, so growth of the vector is not part of the sample.
    micros.push_back(took.count());
    state.SetIterationTime(took.count() * 1e-6);
  }
  if (!micros.empty()) {
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["ray_hits_per_step"] =
        static_cast<double>(hits) / static_cast<double>(micros.size());
  }
  state.counters["bodies"] = static_cast<double>(street.world.BodyCount());
  state.counters["colliders"] = static_cast<double>(street.world.ColliderCount());
}
BENCHMARK(BM_PhysicsStepBusyStreet)
    ->ArgNames({"cars", "rays"})
    ->ArgsProduct({{20, 50, 100}, {60, 240, 960}})
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace citybus
