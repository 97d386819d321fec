#include "traffic/TrafficSight.h"

#include "platform/core/Scene.h"
#include "traffic/JunctionTestGraph.h"
#include "traffic/TrafficTestWorld.h"

#include <gtest/gtest.h>
#include <set>

namespace citybus {
namespace {

using testing::JunctionTestGraph;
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

// The legs ahead of a car coming up to the test crossroads: every way through it, or, from the
// entry where the driver has drawn its way, that way alone (a car going straight on then sees no
// bend to slow for).
TEST(TrafficSightTest, TheLegsAheadFollowTheWayDrawnAtAFork) {
  using Way = JunctionTestGraph::Way;
  JunctionTestGraph graph;
  std::vector<Transform*> nodes;
  TrafficTestWorld world(
      [&](Scene& scene, SceneObject& root) { nodes = graph.Build(scene, root); });
  const auto node = [&](int i) { return nodes[static_cast<std::size_t>(i)]; };
  const Transform* entry = node(graph.entry[Way::North]);
  const glm::vec3 from = entry->Position() - glm::vec3(0.0f, 0.0f, 10.0f);
  struct Case {
    const char* what;
    const Transform* forkNext;
    std::set<int> turnsSeen; // exits of the ways whose first inner node is reached
  };
  const std::vector<Case> cases{
      {"no way drawn", nullptr, {Way::North, Way::East, Way::West}},
      {"straight on drawn", node(graph.arcFirst[Way::North][Way::North]), {Way::North}},
      {"the left turn drawn", node(graph.arcFirst[Way::North][Way::West]), {Way::West}},
  };
  for (const Case& c : cases) {
    std::set<const Transform*> reached;
    float worst = 0.0f;
    TrafficSight::ForEachLegAhead(
        from, entry, 30.0f,
        [&](const glm::vec3& a, const glm::vec3& b) {
          glm::vec2 leg{b.x - a.x, b.z - a.z};
          if (glm::length(leg) > 0.5f) {
            worst = std::max(
                worst, glm::degrees(std::acos(glm::clamp(glm::normalize(leg).y, -1.0f, 1.0f))));
          }
          for (Transform* n : nodes) {
            if (glm::distance(n->Position(), b) < 1e-4f) {
              reached.insert(n);
            }
          }
        },
        c.forkNext != nullptr ? entry : nullptr, c.forkNext);
    std::set<int> seen;
    for (int exit : {Way::North, Way::East, Way::West}) {
      if (reached.contains(node(graph.arcFirst[Way::North][exit]))) {
        seen.insert(exit);
      }
    }
    EXPECT_EQ(seen, c.turnsSeen) << c.what;
    if (c.turnsSeen == std::set<int>{Way::North}) {
      EXPECT_LT(worst, 1.0f) << c.what; // no bend at all ahead
    } else {
      EXPECT_GT(worst, 30.0f) << c.what;
    }
  }
}

} // namespace
} // namespace citybus
