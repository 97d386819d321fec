// Drives every bus of data/buses.json on a flat test ground with the real drive model and
// prints what a player would feel, one figure a line: "BUS FIGURE VALUE".
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace citybus {
namespace {

constexpr double kStep = 0.02; // one physics step a frame

// One bus on a flat ground, driven through GamePlay's flags as a player's pedals would.
class TestDrive {
public:
  // Preferences and engine services are filled in before LoadScene, so whatever the scene's
  // components read as they start is already there. The drive comes back settled and standing,
  // with no pedal pressed.
  TestDrive(const BusCatalogue& catalogue, int bus, int upgradeLevel) {
    prefs_->SetInt("SelectedVehicle", bus);
    prefs_->SetFloat("Steer", 1.0f);
    for (const char* track : {"Speed", "TorqueLevel", "Brake", "Handling"}) {
      // The key is the track name followed by the bus index, so bus 2 gets Speed2, TorqueLevel2,
      // Brake2 and Handling2, all at the same level.
      prefs_->SetInt(track + std::to_string(bus), upgradeLevel);
    }
    engine_.Services().prefs = prefs_.get();
    engine_.Services().physics = &world_;
    engine_.SetPhysics(&world_);
    // The builder captures the constructor's arguments by reference, so it must run before the
    // constructor returns. It also sets play_ and car_, which the accessors dereference unchecked.
    engine_.Scenes().Register(2, "TestGround", [&](Scene& scene) {
      // Ground in tiles, so wheel rays stay precise far from the origin.
      for (int x = -2; x <= 2; ++x) {
        // Tile centres reach z = 4000 and the bus starts at z = -120, which leaves about 4170 m of
        // road. The 100 s top speed run stays on it up to an average near 41 m/s, or 150 km/h; a
        // longer run needs more tiles.
        for (int z = -2; z <= 40; ++z) {
          SceneObject& tile = scene.CreateObject("Ground");
          tile.SetTag("Grounds");
          tile.GetTransform().localPosition = {x * 100.0f, -0.5f, z * 100.0f};
          // Tiles overlap, so no wheel ray ever lands on a seam.
          tile.AddComponent<BoxCollider>(glm::vec3(104.0f, 1.0f, 104.0f));
        }
      }
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      play_ = &scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& root = scene.CreateObject("Bus");
      root.GetTransform().localPosition = {0.0f, 0.3f, -120.0f};
      // The same index went into SelectedVehicle above, so the model built and the settings chosen
      // belong to one bus.
      BusTemplate::Build(root, catalogue.Models()[static_cast<std::size_t>(bus)]);
      car_ = root.GetComponent<SimpleCarController>();
    });
    engine_.Scenes().LoadScene(2);
    Run(3.0); // settle on the springs
  }

  GamePlay& Play() { return *play_; }
  SimpleCarController& Car() { return *car_; }
  double Time() const { return engine_.GetClock().Time(); }
  glm::vec3 Position() const { return car_->GetTransform().Position(); }

  void Run(double seconds, const std::function<void()>& everyStep = {}) {
    // Rounded, not truncated, because 0.02 has no exact binary form and a quotient just under a
    // whole number would lose a step.
    const auto steps = static_cast<long>(std::lround(seconds / kStep));
    for (long i = 0; i < steps; ++i) {
      engine_.RunFrame(kStep);
      if (everyStep) {
        everyStep();
      }
    }
  }
  // Runs until done() holds or the time runs out; returns the seconds it took (or -1).
  double RunUntil(const std::function<bool()>& done, double limit) {
    // Time is the engine's clock, not the wall clock, so the figures don't depend on how fast the
    // machine runs. done() is first asked after a frame, so a condition that already holds still
    // costs one step.
    const double start = Time();
    while (Time() - start < limit) {
      engine_.RunFrame(kStep);
      if (done()) {
        return Time() - start;
      }
    }
    return -1.0;
  }
  float RollDegrees() const {
    const glm::vec3 right = car_->GetTransform().Right();
    // The right vector's height is the sine of the roll: 0.1 gives about 5.7 degrees. The clamp
    // keeps a rounding error past 1 from turning asin into NaN.
    return glm::degrees(std::asin(std::clamp(right.y, -1.0f, 1.0f)));
  }

private:
  // The engine holds plain pointers to the preferences and the physics world, so both are declared
  // before it and destroyed after it.
  std::unique_ptr<PreferenceStore> prefs_ = PreferenceStore::InMemory();
  PhysicsWorld world_;
  Engine engine_;
  GamePlay* play_ = nullptr;
  SimpleCarController* car_ = nullptr;
};

void Print(int bus, const char* figure, double value) {
  fmt::print("{} {} {:.2f}\n", bus, figure, value);
}

double ZeroTo50(TestDrive& drive) {
  // The pedal stays down on return, and a bus that misses 50 km/h within 60 s yields -1.
  drive.Play().Accelerate = true;
  return drive.RunUntil([&] { return drive.Car().CurrentSpeed >= 50.0f; }, 60.0);
}

double TopSpeed(TestDrive& drive) {
  drive.Play().Accelerate = true;
  // 90 s to level off, then the mean of 500 samples evens out small swings in speed.
  drive.Run(90.0);
  double sum = 0.0;
  int samples = 0;
  drive.Run(10.0, [&] {
    sum += drive.Car().CurrentSpeed;
    ++samples;
  });
  drive.Play().Accelerate = false;
  return sum / samples;
}

// Each block builds its own TestDrive, so speed, pedals and kneeling never carry over from one
// figure to the next.
void Measure(const BusCatalogue& catalogue, int bus) {
  {
    TestDrive drive(catalogue, bus, 0);
    const glm::vec3 before = drive.Position();
    // The drift has to be measured before ZeroTo50 sets the bus moving.
    drive.Run(10.0);
    Print(bus, "rest_drift_cm_10s", glm::length(drive.Position() - before) * 100.0f);
    Print(bus, "zero_to_50_s", ZeroTo50(drive));
  }
  {
    TestDrive drive(catalogue, bus, 0);
    Print(bus, "top_speed_kmh", TopSpeed(drive));
    Print(bus, "max_speed_setting_kmh", drive.Car().MaxSpeed);
  }
  {
    TestDrive drive(catalogue, bus, 0);
    drive.Play().Accelerate = true;
    drive.RunUntil([&] { return drive.Car().CurrentSpeed >= 50.0f; }, 60.0);
    drive.Play().Accelerate = false;
    drive.Play().Brake = true;
    // Taken before the first braked step, so the distance covers the whole stop, as a straight
    // line.
    const glm::vec3 start = drive.Position();
    const double seconds = drive.RunUntil([&] { return drive.Car().CurrentSpeed < 0.5f; }, 30.0);
    Print(bus, "brake_50_to_0_s", seconds);
    Print(bus, "brake_50_to_0_m", glm::length(drive.Position() - start));
  }
  {
    TestDrive drive(catalogue, bus, 0);
    drive.Play().Accelerate = true;
    drive.RunUntil([&] { return drive.Car().CurrentSpeed >= 30.0f; }, 60.0);
    drive.Play().Accelerate = false;
    drive.Play().Right = true;
    float maxRoll = 0.0f;
    // The absolute value counts a lean to either side.
    drive.Run(6.0, [&] { maxRoll = std::max(maxRoll, std::abs(drive.RollDegrees())); });
    Print(bus, "full_lock_30kmh_max_roll_deg", maxRoll);
  }
  {
    TestDrive drive(catalogue, bus, 0);
    const float rest = drive.Car().WheelColl_FL->GetTransform().Position().y;
    drive.Car().WC_targetDistance2 = 1.0f; // the front kneels as far as its springs go
    drive.Run(3.0);
    const float knelt = drive.Car().WheelColl_FL->GetTransform().Position().y;
    // Positive when the wheel mount sinks: from 0.90 to 0.83 m prints 7.00.
    Print(bus, "kneel_drop_cm", (rest - knelt) * 100.0f);
  }
  {
    TestDrive drive(catalogue, bus, 5);
    Print(bus, "upgraded_zero_to_50_s", ZeroTo50(drive));
  }
  {
    TestDrive drive(catalogue, bus, 5);
    Print(bus, "upgraded_top_speed_kmh", TopSpeed(drive));
  }
}

} // namespace
} // namespace citybus

int main() {
  citybus::Log::Configure("warn", {});
  const citybus::BusCatalogue catalogue =
      citybus::BusCatalogue::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  for (int bus = 0; bus < static_cast<int>(catalogue.Count()); ++bus) {
    citybus::Measure(catalogue, bus);
  }
  return 0;
}
