/*
 * Builds a four-armed crossroads, puts the real signal controller and the walkers on it, and plays
 * three cycles for each of two seeds. Every frame compares where each walker is with whether cars
 * may drive over that walker's zebra, so a walker on the road at the wrong moment is caught on the
 * very frame. The crossing counts at the end show that people did use their phases.
 */
#include "people/CrossingWalker.h"
#include "people/CrossingWalkers.h"
#include "platform/physics/PhysicsFixture.h"
#include "traffic/SemaphorePeopleMY.h"
#include "traffic/SignalSystem.h"
#include "traffic/TrafficSignal.h"
#include "world/SignalJunctionSite.h"

#include <gtest/gtest.h>

namespace citybus::physics_test {
namespace {

// A main road's width, the widest the city's zebras span.
constexpr float kRoad = 14.0f;

// A crossroads as the city builds one: four approaches with their car heads, pedestrian heads
// and zebras; the signals' controller and the walkers on it.
class CrossingWalkersOnTheCycleTest : public PhysicsFixture {
protected:
  // A head with one child lamp per colour, named after the head and the colour; only the red one
  // starts lit.
  static SceneObject& Head(Scene& scene, SceneObject& site, const std::string& name,
                           std::initializer_list<const char*> colours) {
    SceneObject& head = scene.CreateObject(name, &site);
    for (const char* colour : colours) {
      SceneObject& lamp = scene.CreateObject(name + "_" + colour, &head);
      lamp.SetActive(std::string(colour) == "red");
    }
    return head;
  }

  void BuildCrossroads(std::uint32_t seed) {
    Build([=, this](Scene& scene) {
      SceneObject& city = scene.CreateObject("City");
      SceneObject& site = scene.CreateObject("Junction_0", &city);
      auto& control = site.AddComponent<SignalJunctionSite>();
      control.control = SignalControl::Crossroads;
      for (int a = 0; a < 4; ++a) {
        const std::string prefix = "Junction_0_" + std::to_string(a);
        SignalLine line;
        // Arms 0 and 1 form one flow and arms 2 and 3 the other.
        line.forwardFlow = a < 2;
        // Each line has two signals, made alike and both red at the start.
        for (TrafficSignal** signal : {&line.signal, &line.signalForTraffic}) {
          SceneObject& trigger = scene.CreateObject(prefix + "_Trigger", &site);
          *signal = &trigger.AddComponent<TrafficSignal>();
          (*signal)->IsRed = true;
        }
        line.carHead = &Head(scene, site, prefix + "_CarHead", {"red", "yellow", "green"});
        for (int p = 0; p < 2; ++p) {
          line.pedestrianHeads.push_back(
              &Head(scene, site, prefix + "_PedHead_" + std::to_string(p), {"red", "green"}));
        }
        SceneObject& crossing = scene.CreateObject(prefix + "_Crossing", &site);
        // The zone's local x must run across the road. For the first flow, whose road runs along
        // x, a quarter turn lays it along z.
        const float yaw = line.forwardFlow ? 90.0f : 0.0f;
        // Even arms lie 16 m to the negative side of the centre and odd arms 16 m to the positive
        // side.
        const float along = a % 2 == 0 ? -16.0f : 16.0f;
        crossing.GetTransform().SetPosition(line.forwardFlow ? glm::vec3(along, 0, 0)
                                                             : glm::vec3(0, 0, along));
        crossing.GetTransform().SetRotation(Transform::FromEuler({0.0f, yaw, 0.0f}));
        crossing.AddComponent<BoxCollider>(glm::vec3(kRoad, 3.0f, 3.6f),
                                           glm::vec3(0.0f, 1.5f, 0.0f), true);
        line.crossing = &crossing;
        control.lines.push_back(line);
      }
      // No zebra gets its SemaphorePeopleMY by hand here; the zones the test reads come with what
      // is attached to the finished site.
      SignalSystem::Attach(scene, city, seed);
      CrossingWalkers::Attach(scene, city, seed);
    });
    walkers = ActiveScene().Find("City")->GetComponentsInChildren<CrossingWalker>(true);
  }

  static bool OnTheRoad(const CrossingWalker& w) {
    const Transform& zone = w.crossing->GetTransform();
    // Turned into the zebra's own space, where x is the distance from the middle of the road: on a
    // 14 m road anything under 6.7 m counts, which leaves 0.3 m at each kerb.
    const glm::vec3 local =
        glm::inverse(zone.Rotation()) * (w.GetTransform().Position() - zone.Position());
    return std::abs(local.x) < kRoad / 2.0f - 0.3f;
  }

  // Refilled by every build, since the walkers of the previous scene are no longer the ones to
  // watch.
  std::vector<CrossingWalker*> walkers;
};

TEST_F(CrossingWalkersOnTheCycleTest, PeopleCrossInEachPedestrianPhaseAndAreOffTheRoadBeforeCars) {
  for (const std::uint32_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    BuildCrossroads(seed);
    ASSERT_FALSE(walkers.empty());
    int onRoadWithCars = 0;
    int framesOnRoad = 0;
    // Three full cycles of the crossroads.
    for (int frame = 0; frame < static_cast<int>(180.0 / kStep); ++frame) {
      Frames(1);
      for (const CrossingWalker* w : walkers) {
        if (!OnTheRoad(*w)) {
          continue;
        }
        ++framesOnRoad;
        const auto* zone = w->crossing->GetComponent<SemaphorePeopleMY>();
        onRoadWithCars += zone->CAR_CAN() ? 1 : 0;
      }
    }
    // Without walkers on the road, the zero expected next would prove nothing.
    EXPECT_GT(framesOnRoad, 0);
    EXPECT_EQ(onRoadWithCars, 0) << "frames a walker spent on a zebra open to cars";
    for (const CrossingWalker* w : walkers) {
      // One crossing a pedestrian phase, and there are about three in three cycles.
      EXPECT_GE(w->Crossings(), 2) << w->Object().Name();
      EXPECT_LE(w->Crossings(), 3) << w->Object().Name();
    }
  }
}

} // namespace
} // namespace citybus::physics_test
