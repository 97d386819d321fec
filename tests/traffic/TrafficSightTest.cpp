#include "traffic/TrafficSight.h"

#include "platform/core/Scene.h"
#include "traffic/TrafficTestWorld.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// What a bike's or an overtaker's ray makes of the object it hits, wherever in the scene's tree
// that object hangs: the worlds hold their traffic under their roots and the level holds the bus
// under its own parent.
TEST(TrafficSightTest, AHitBelongsToAVehicleWhenItOrAnObjectAboveItCarriesAVehiclesTag) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> chain; // name and tag, top first; the hit last
    bool vehicle;
    bool vehicleWithSelection;
  };
  const std::vector<Case> cases{
      {"a traffic car on its own", {{"Car", "TrafficVehicle"}, {"Body", "Untagged"}}, true, true},
      {"a traffic car under the world's root",
       {{"Highway", "Untagged"},
        {"Traffic", "Untagged"},
        {"Car", "TrafficVehicle"},
        {"BodyCollider", "TrafficVehicle"}},
       true,
       true},
      {"the bus under the level's parent",
       {{"LevelInitializer", "Untagged"}, {"Bus", "Player"}, {"Body", "PlayerFollow"}},
       true,
       true},
      {"a barrier under the world's root",
       {{"Highway", "Untagged"}, {"Colliders", "Untagged"}, {"Barrier", "Untagged"}},
       false,
       false},
      {"a ground box", {{"Highway", "Untagged"}, {"Road", "Grounds"}}, false, false},
      {"the selection objects",
       {{"SelectionObjects", "Untagged"}, {"Shell", "Untagged"}},
       false,
       true},
  };
  for (const Case& c : cases) {
    const SceneObject* hit = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject&) {
      SceneObject* parent = nullptr;
      for (const auto& [name, tag] : c.chain) {
        SceneObject& object = scene.CreateObject(name, parent);
        object.SetTag(tag);
        parent = &object;
      }
      hit = parent;
    });
    ASSERT_NE(hit, nullptr) << c.what;
    EXPECT_EQ(TrafficSight::IsVehicle(*hit, false), c.vehicle) << c.what;
    EXPECT_EQ(TrafficSight::IsVehicle(*hit, true), c.vehicleWithSelection) << c.what;
  }
}

} // namespace
} // namespace citybus
