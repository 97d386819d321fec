// What the weather looks read from the built city and highway.
#include "presentation/WorldLookInput.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "presentation/HeightGrid.h"
#include "world/WorldInfo.h"
#include "world/WorldPalette.h"
#include "world/WorldSurface.h"
#include "world/Worlds.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// The path comes from the build, so the tests find the data whatever folder they are run from.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
// The builders, WorldLookInput::From and the expected window light seeds all have to use the same
// seed, or the seeds compared below would differ.
constexpr std::uint32_t kSeed = 7;

// Builds one whole world through a scene load and then reads the look input from its root. The
// services are set before the load so that the builder finds them, and root is filled by the
// loader, so From can run only after it. The loader captures this, so the object must stay where
// it was made.
struct BuiltWorld {
  explicit BuiltWorld(bool highway) {
    engine.Services().render = &render;
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(4, "World", [this, highway](Scene& scene) {
      root = highway ? &BuildHighway(scene, kData, kSeed) : &BuildCity(scene, kData, kSeed);
    });
    engine.Scenes().LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
    input = WorldLookInput::From(*root, kSeed);
  }
  Engine engine;
  RenderWorld render;
  PhysicsWorld physics;
  SceneObject* root = nullptr;
  LookInput input;
};

// Built at the first call and then shared by the tests in this program, so a test must read it and
// not change it.
BuiltWorld& City() {
  static BuiltWorld world(false);
  return world;
}
BuiltWorld& Highway() {
  static BuiltWorld world(true);
  return world;
}

// True when the point lies in or on one of the boxes after each has grown by 0.2 m on all sides.
// With a box ending at x = 10, a point at 10.15 passes and one at 10.25 does not. A point deep
// inside passes too.
bool OnABox(const glm::vec3& p, const std::vector<BakeBox>& boxes) {
  constexpr float kSlack = 0.2f;
  for (const BakeBox& box : boxes) {
    if (glm::all(glm::greaterThanEqual(p, box.min - kSlack)) &&
        glm::all(glm::lessThanEqual(p, box.max + kSlack))) {
      return true;
    }
  }
  return false;
}

TEST(WorldLookInputTest, EveryFacadeStandsOnABoxThatHidesTheSky) {
  const std::vector<BakeBox>& boxes = City().input.buildings;
  int checked = 0;
  for (const MeshRenderer* renderer : City().root->GetComponentsInChildren<MeshRenderer>(true)) {
    const WorldSurface* surface = renderer->Object().GetComponent<WorldSurface>();
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix. Renderers without a WorldSurface are passed over as well.
    if (surface == nullptr || renderer->materials.front()->name.rfind("facade", 0) != 0) {
      continue;
    }
    // The vertices are compared with the boxes as they are, without the object's transform, which
    // holds for meshes built in world coordinates.
    for (const glm::vec3& p : renderer->mesh->positions) {
      ASSERT_TRUE(OnABox(p, boxes))
          << renderer->Object().Name() << " at " << p.x << ", " << p.y << ", " << p.z;
      ++checked;
    }
  }
  // Guards against a pass in which the filter above skipped every renderer.
  EXPECT_GT(checked, 100);
}

TEST(WorldLookInputTest, TheHighwaysTunnelWallsAreBoxes) {
  int walls = 0;
  for (const BakeBox& box : Highway().input.buildings) {
    // The walls are told from other boxes by their height of 7 m, give or take a centimetre.
    walls += std::abs(box.max.y - box.min.y - 7.0f) < 0.01f ? 1 : 0;
  }
  EXPECT_GT(walls, 10);
}

TEST(WorldLookInputTest, GroundSlabsAndTriggersHideNothing) {
  for (const BakeBox& box : City().input.buildings) {
    // Looks at the top of a box and not its thickness, so a thin slab hanging high up would pass
    // while one lying on the ground would not.
    EXPECT_GT(box.max.y, 0.3f) << "a box no higher than the pavements: " << box.min.x << ", "
                               << box.min.z;
  }
}

TEST(WorldLookInputTest, LampsAndLitAreasAreTheWorldsOwn) {
  for (BuiltWorld* world : {&City(), &Highway()}) {
    const WorldLights& lights = world->root->GetComponent<WorldInfo>()->lights;
    ASSERT_EQ(world->input.lamps.size(), lights.lamps.size());
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(lights.lamps.empty());
    for (std::size_t i = 0; i < lights.lamps.size(); ++i) {
      // Compared index by index, so the input must keep the world's order as well as its lamps.
      EXPECT_EQ(world->input.lamps[i], lights.lamps[i].head);
    }
    ASSERT_EQ(world->input.litAreas.size(), lights.litAreas.size());
    for (std::size_t i = 0; i < lights.litAreas.size(); ++i) {
      EXPECT_EQ(world->input.litAreas[i].centre, lights.litAreas[i].centre);
      EXPECT_EQ(world->input.litAreas[i].normal, lights.litAreas[i].normal);
      EXPECT_EQ(world->input.litAreas[i].size, lights.litAreas[i].size);
      EXPECT_EQ(world->input.litAreas[i].shopFront, lights.litAreas[i].shopfront);
    }
  }
  // Asked of the city alone; the highway may have no lit areas.
  EXPECT_FALSE(City().input.litAreas.empty());
}

TEST(WorldLookInputTest, EveryStaticBatchHasItsSurfaceKindAndFacadesTheirWindows) {
  for (BuiltWorld* world : {&City(), &Highway()}) {
    int facades = 0;
    for (const MeshRenderer* renderer : world->root->GetComponentsInChildren<MeshRenderer>(true)) {
      const WorldSurface* surface = renderer->Object().GetComponent<WorldSurface>();
      if (surface == nullptr) {
        continue;
      }
      // Kinds and window grids are looked up by the material's address, so this must be the very
      // material the renderer holds.
      const Material* material = renderer->materials.front().get();
      EXPECT_EQ(WeatherLook::KindOf(material, world->input), SurfaceKindName(surface->kind))
          << renderer->Object().Name();
      const auto grid = world->input.windowGrids.find(material);
      const std::string& name = material->name;
      // A facade's name is the word and one digit, seven characters in all, and the digit is its
      // style: facade3 gives style 3. Any other name goes to the else branch, where a window grid
      // would be an error.
      if (name.size() == 7 && name.rfind("facade", 0) == 0) {
        const int style = name[6] - '0';
        ASSERT_NE(grid, world->input.windowGrids.end()) << name;
        EXPECT_EQ(grid->second.style.columns, WorldPalette::FacadeStyleOf(style).columns);
        EXPECT_EQ(grid->second.style.floors, WorldPalette::FacadeStyleOf(style).floors);
        EXPECT_EQ(grid->second.seed, WorldPalette::FacadeLightsSeed(kSeed, style));
        ++facades;
      } else {
        EXPECT_EQ(grid, world->input.windowGrids.end()) << name << " has no window grid";
      }
    }
    if (world == &City()) {
      EXPECT_GT(facades, 0);
    }
  }
}

TEST(WorldLookInputTest, EveryLampReachesTheGroundUnderItAndTheStreetSeesTheSky) {
  for (BuiltWorld* world : {&City(), &Highway()}) {
    const LookInput& input = world->input;
    const HeightGrid grid(input.buildings, glm::vec4(-50.0f, -50.0f, 50.0f, 50.0f));
    int blocked = 0;
    for (const LampPlan& lamp : world->root->GetComponent<WorldInfo>()->lights.lamps) {
      // Five centimetres above the lamp's base, so that the line from the head does not end in the
      // ground itself.
      const glm::vec3 ground{lamp.head.x, lamp.base.y + 0.05f, lamp.head.z};
      // A lamp whose head is a metre or less above its base is not checked.
      if (lamp.head.y - lamp.base.y > 1.0f && grid.Blocked(lamp.head, ground)) {
        ++blocked;
        ADD_FAILURE() << world->root->Name() << ": the lamp at " << lamp.head.x << ", "
                      << lamp.head.z << " is hidden from the ground, which stands "
                      << grid.HeightAt(lamp.head.x, lamp.head.z) << " m high";
      }
      // Gives up at the sixth hidden lamp, leaving the whole test, so that one wrong grid does not
      // fill the log with the same failure.
      if (blocked > 5) {
        return;
      }
    }
  }
}

// The tunnels' roofs hang over their roads: the road under them sees almost no sky, and the
// lamps hung under them (lower than the streets' lamp posts) reach it. No street lamp stands
// under a roof.
TEST(WorldLookInputTest, TheTunnelRoofsCoverTheirRoadsAndTheirOwnLamps) {
  // Sorts lamps by the height of the head above the base: 5.4 m would make a tunnel lamp, 9 m a
  // street lamp. A street post lower than this would be taken for a tunnel's and fail for want of
  // a roof.
  constexpr float kLowestPost = 7.0f;
  for (BuiltWorld* world : {&City(), &Highway()}) {
    SCOPED_TRACE(world->root->Name());
    const HeightGrid grid(world->input.buildings, glm::vec4(-50.0f, -50.0f, 50.0f, 50.0f));
    int covered = 0;
    for (const LampPlan& lamp : world->root->GetComponent<WorldInfo>()->lights.lamps) {
      const bool inTunnel = lamp.head.y - lamp.base.y < kLowestPost;
      // An equality checks both ways at once: a tunnel lamp must have a roof over it and a street
      // lamp must not.
      ASSERT_EQ(grid.Covered(lamp.head), inTunnel)
          << "the lamp at " << lamp.head.x << ", " << lamp.head.z;
      if (!inTunnel) {
        continue;
      }
      ++covered;
      // The tunnels' roads are taken to lie at height 0, so the point does not use the lamp's
      // base.
      const glm::vec3 road{lamp.head.x, 0.05f, lamp.head.z};
      EXPECT_TRUE(grid.Covered(road));
      EXPECT_LT(grid.SkyVisibility(road, {0, 1, 0}), 0.1f) << "at " << road.x << ", " << road.z;
      EXPECT_FALSE(grid.Blocked(lamp.head, road));
    }
    EXPECT_GE(covered, 3);
  }
}

// Besides the plan's street lamps and lit fronts, the city's lights keep those its builder adds:
// the tunnel's strips (above), the fuel station's canopy lights and each shelter's lit panel.
TEST(WorldLookInputTest, TheCityKeepsTheCanopyAndShelterLightsItBuilds) {
  const WorldInfo& info = *City().root->GetComponent<WorldInfo>();
  int canopy = 0;
  int shelters = 0;
  for (const LitArea& area : info.lights.litAreas) {
    // A canopy light faces straight down, its normal's y near -1, and counts as a shopfront. The
    // shelters' panels are known by their exact size and by not being one.
    canopy += area.normal.y < -0.9f && area.shopfront ? 1 : 0;
    shelters += area.size == glm::vec2(4.8f, 2.2f) && !area.shopfront ? 1 : 0;
  }
  EXPECT_EQ(canopy, 2);
  // One panel for each station, so a shelter built without its light shows up here.
  EXPECT_EQ(shelters, static_cast<int>(info.stations.size()));
  EXPECT_EQ(City().input.litAreas.size(), info.lights.litAreas.size());
}

// A hand-made root: one collider of each sort.
class ColliderBoxesTest : public ::testing::Test {
protected:
  // Three colliders, of which one should become a box: the first is solid, the second is a ground
  // slab from y -1 to 0, and the third is a trigger.
  void SetUp() override {
    engine.Scenes().Register(0, "Boxes", [this](Scene& scene) {
      root = &scene.CreateObject("World");
      Add(scene, "Untagged", {0, 0, 0}, 0.0f, {10, 20, 6}, false);
      Add(scene, "Grounds", {0, -1, 0}, 0.0f, {200, 1, 200}, false);
      Add(scene, "Untagged", {50, 0, 0}, 0.0f, {4, 4, 4}, true);
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
  }
  // The collider is raised by half its height, so the given place is the middle of its base: size
  // 20 at y 0 spans 0 to 20. The yaw is in degrees. root must be set before the first call.
  void Add(Scene& scene, const char* tag, glm::vec3 at, float yaw, glm::vec3 size, bool trigger) {
    SceneObject& object = scene.CreateObject("Solid", root);
    object.SetTag(tag);
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    object.AddComponent<BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f), trigger);
  }
  Engine engine;
  SceneObject* root = nullptr;
};

TEST_F(ColliderBoxesTest, OnlySolidsAboveTheGroundBecomeBoxesAtTheirPlace) {
  const std::vector<BakeBox> boxes = WorldLookInput::Boxes(*root);
  ASSERT_EQ(boxes.size(), 1u);
  // A size of 10 by 20 by 6 standing on the origin gives x -5 to 5, y 0 to 20 and z -3 to 3.
  EXPECT_NEAR(boxes[0].min.x, -5.0f, 1e-4f);
  EXPECT_NEAR(boxes[0].max.x, 5.0f, 1e-4f);
  EXPECT_NEAR(boxes[0].min.y, 0.0f, 1e-4f);
  EXPECT_NEAR(boxes[0].max.y, 20.0f, 1e-4f);
  EXPECT_NEAR(boxes[0].min.z, -3.0f, 1e-4f);
  EXPECT_NEAR(boxes[0].max.z, 3.0f, 1e-4f);
}

TEST_F(ColliderBoxesTest, AGroundSolidHangingOverTheRoadIsARoof) {
  engine.Scenes().Register(1, "Roof", [this](Scene& scene) {
    root = &scene.CreateObject("World");
    // All three carry the ground tag, so height has to decide: the first ends at y 0, the second
    // is a 0.15 m step on it, and the third hangs with its underside at 5.5 and its top at 5.5 +
    // 0.8 = 6.3.
    Add(scene, "Grounds", {0, -1, 0}, 0.0f, {200, 1, 200}, false);
    Add(scene, "Grounds", {0, 0, 0}, 0.0f, {10, 0.15f, 10}, false);
    Add(scene, "Grounds", {0, 5.5f, 0}, 0.0f, {12, 0.8f, 40}, false);
  });
  engine.Scenes().LoadScene(1);
  engine.RunFrame(1.0 / 60.0);
  const std::vector<BakeBox> boxes = WorldLookInput::Boxes(*root);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].min.y, 5.5f, 1e-4f);
  EXPECT_NEAR(boxes[0].max.y, 6.3f, 1e-4f);
  EXPECT_NEAR(boxes[0].max.z - boxes[0].min.z, 40.0f, 1e-4f);
}

TEST_F(ColliderBoxesTest, ATurnedWallIsCutSoItsBoxesStayCloseToIt) {
  struct Turn {
    float yaw;
    bool cut;
  };
  // A quarter turn leaves the wall in line with the axes, so one box fits it exactly. The other
  // two angles need several.
  for (const Turn turn : {Turn{90.0f, false}, Turn{45.0f, true}, Turn{30.0f, true}}) {
    SCOPED_TRACE(turn.yaw);
    engine.Scenes().Register(1, "Wall", [this, turn](Scene& scene) {
      root = &scene.CreateObject("World");
      Add(scene, "Untagged", {0, 0, 0}, turn.yaw, {1.0f, 8.0f, 40.0f}, false);
    });
    engine.Scenes().LoadScene(1);
    engine.RunFrame(1.0 / 60.0);
    const std::vector<BakeBox> boxes = WorldLookInput::Boxes(*root);
    EXPECT_EQ(boxes.size() > 1, turn.cut);
    // The sum of the pieces' areas, in which ground covered by two boxes counts twice.
    float footprint = 0.0f;
    // The wall's long side is its own z axis, which the yaw turns to (sin, 0, cos): at 90 degrees
    // that is +x.
    const glm::vec3 along{std::sin(glm::radians(turn.yaw)), 0.0f, std::cos(glm::radians(turn.yaw))};
    for (const BakeBox& box : boxes) {
      footprint += (box.max.x - box.min.x) * (box.max.z - box.min.z);
      // Taking away the part along the wall and the middle height of 4 m leaves the sideways
      // distance from the wall's middle line.
      const glm::vec3 centre = (box.min + box.max) * 0.5f;
      // Each piece's middle lies on the wall's middle line.
      EXPECT_NEAR(glm::length(centre - along * glm::dot(centre, along) - glm::vec3(0, 4, 0)), 0.0f,
                  1e-3f);
      EXPECT_NEAR(box.max.y, 8.0f, 1e-4f);
    }
    // The wall covers 40 m²; one box round it at 45 degrees would cover about 800.
    EXPECT_LT(footprint, 40.0f * 4.0f);
    // The lower limit of 39.6 m² catches pieces that leave gaps in the wall, the upper one of 160
    // m² pieces that are too coarse.
    EXPECT_GT(footprint, 40.0f * 0.99f);
  }
}

} // namespace
} // namespace citybus
