/*
 * Builds the city and the highway from the project's data directory into a running engine and
 * checks the finished scene: names, tags, colliders, signals, geometry and lane network.
 * BuiltWorld wires up the engine, and City() and Highway() keep one shared world of each kind,
 * since most tests only read. The checks go through the same doors as the game code, by object
 * name, by tag and by physics rays, and compare the objects with the plan kept in WorldInfo. Only
 * the seed test builds further worlds of its own.
 */
#include "people/CrossingLayout.h"
#include "people/CrossingWalkers.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficSignal.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Traffic_SpawnPoint.h"
#include "world/GeometrySink.h"
#include "world/SignalJunctionSite.h"
#include "world/StationSite.h"
#include "world/StreetSign.h"
#include "world/WorldInfo.h"
#include "world/WorldSurface.h"
#include "world/Worlds.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace citybus {
namespace {

// The tests read the project's own data, so figures below such as street positions, kerb lines and
// minimum counts depend on it and have to move with it.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// A world built into a live scene with physics and drawing, once for all the tests that read it.
struct BuiltWorld {
  // The services go in before the scene loads, because the builder runs against a scene that
  // already has physics and drawing. The registered callback fills root, which stays null until it
  // has run; after the load and one frame the tests can use it. The callback captures this, so a
  // BuiltWorld has to stay where it was constructed.
  explicit BuiltWorld(bool highway, std::uint32_t seed = 5) {
    engine.Services().render = &render;
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(4, "World", [this, highway, seed](Scene& scene) {
      root = highway ? &BuildHighway(scene, kData, seed) : &BuildCity(scene, kData, seed);
    });
    engine.Scenes().LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
  }
  // Passing true takes in inactive objects too. The stations need it: they are built switched off,
  // and StationsWaitAtTheirStopPoseWithATriggerOverTheBay would otherwise find none.
  template <class T> std::vector<T*> All() const { return root->GetComponentsInChildren<T>(true); }
  Engine engine;
  RenderWorld render;
  PhysicsWorld physics;
  SceneObject* root = nullptr;
};

// The static is built on the first call and then shared by the tests in this process, so a run
// filtered to highway tests never pays for the city. A test must not change what it gets here, or
// later tests would depend on the order they run in.
BuiltWorld& City() {
  static BuiltWorld world(false);
  return world;
}
BuiltWorld& Highway() {
  static BuiltWorld world(true);
  return world;
}

TEST(WorldBuildTest, TheCityCarriesTheNamesTheDrivingSceneLooksFor) {
  SceneObject& city = *City().root;
  EXPECT_EQ(city.Name(), "City");
  ASSERT_NE(city.FindChild("FreeRunSpawnPoint"), nullptr);
  SceneObject* levels = city.FindChild("LevelsPositions");
  ASSERT_NE(levels, nullptr);
  const auto& poses = levels->GetTransform().Children();
  ASSERT_EQ(poses.size(), 15u);
  for (std::size_t i = 0; i < poses.size(); ++i) {
    EXPECT_EQ(poses[i]->Object().Name(), "Level_" + std::to_string(i + 1));
  }
  // Every name appears once, so a search from the root finds the one meant.
  std::set<std::string> names;
  for (SceneObject* object : city.Subtree()) {
    EXPECT_TRUE(names.insert(object->Name()).second) << object->Name();
  }
}

TEST(WorldBuildTest, PosesStandOnTheRoadFacingAlongTheirLane) {
  BuiltWorld& w = City();
  const WorldInfo* info = w.root->GetComponent<WorldInfo>();
  std::vector<Transform*> poses{&w.root->FindChild("FreeRunSpawnPoint")->GetTransform()};
  for (Transform* t : w.root->FindChild("LevelsPositions")->GetTransform().Children()) {
    poses.push_back(t);
  }
  for (Transform* pose : poses) {
    // NodeAhead gives a node index, or -1 when no node lies ahead on the pose's own lane within
    // reach. Index 0 is a valid answer, hence the comparison with 0 and not a test for truth.
    const int ahead = info->lanes->NodeAhead(pose->Position(), pose->Forward(), 40.0f);
    ASSERT_GE(ahead, 0) << pose->Object().Name();
    // The ray starts 2 m above the pose and is 5 m long, so it still finds ground up to 3 m below
    // the pose; the checks after it then demand that this ground is tagged as such and lies at
    // road level.
    const auto hit = w.physics.Raycast(pose->Position() + glm::vec3(0, 2, 0), {0, -1, 0}, 5.0f,
                                       0xFFFFFFFFu, false);
    ASSERT_TRUE(hit.has_value()) << pose->Object().Name();
    EXPECT_EQ(hit->object->Tag(), "Grounds");
    EXPECT_NEAR(hit->point.y, 0.0f, 0.02f);
  }
}

TEST(WorldBuildTest, StationsWaitAtTheirStopPoseWithATriggerOverTheBay) {
  BuiltWorld& w = City();
  const auto sites = w.All<StationSite>();
  ASSERT_GE(sites.size(), 30u);
  for (const StationSite* site : sites) {
    const SceneObject& station = site->Object();
    EXPECT_EQ(station.Tag(), "BusStation");
    EXPECT_FALSE(station.ActiveSelf()) << "the pick-and-drop controller lights stations";
    const BoxCollider* box = station.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // A 14.5 m bus stopped a couple of metres either side of the mark is still inside.
    EXPECT_GE(box->size.z, 14.5f + 4.0f);
    EXPECT_GE(box->size.x, 2.6f);
    ASSERT_GE(site->spots.size(), 8u);
    // spots and paths run in parallel: path k belongs to spot k and begins within half a metre of
    // it. The ASSERTs leave the test at once, so paths[k] and front() are only reached when they
    // exist.
    ASSERT_EQ(site->paths.size(), site->spots.size());
    for (std::size_t k = 0; k < site->spots.size(); ++k) {
      ASSERT_FALSE(site->paths[k].empty());
      EXPECT_LT(glm::length(site->paths[k].front()->Position() - site->spots[k]->Position()), 0.5f);
    }
  }
}

TEST(WorldBuildTest, TheNetworkObjectsMirrorTheGraphAndSpawnsPointIntoIt) {
  BuiltWorld& w = City();
  const WorldInfo* info = w.root->GetComponent<WorldInfo>();
  const auto nodes = w.All<Traffic_Node>();
  // One object stands for one lane node. With the counts equal, the loop then rules out dead ends:
  // a node without a successor would leave a car with nowhere to drive.
  ASSERT_EQ(nodes.size(), info->lanes->Size());
  for (const Traffic_Node* node : nodes) {
    ASSERT_FALSE(node->NextNodes.empty()) << node->Object().Name();
  }
  const auto points = w.All<Traffic_SpawnPoint>();
  ASSERT_EQ(points.size(), info->trafficSpawns.size());
  for (const Traffic_SpawnPoint* point : points) {
    ASSERT_NE(point->FirstNode, nullptr);
    EXPECT_NE(point->FirstNode->Object().GetComponent<Traffic_Node>(), nullptr);
  }
  const auto lists = w.All<SpawnLinkedList>();
  ASSERT_FALSE(lists.empty());
  for (const SpawnLinkedList* list : lists) {
    EXPECT_EQ(list->Object().Tag(), "SpawnPoint");
    EXPECT_TRUE(list->Object().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(list->ForwardPoints.empty());
    EXPECT_FALSE(list->BackwardPoints.empty());
  }
}

TEST(WorldBuildTest, SignalSitesStartRedWithTheirTriggersFacingTheTraffic) {
  BuiltWorld& w = City();
  const auto junctions = w.All<SignalJunctionSite>();
  ASSERT_GE(junctions.size(), 9u);
  for (const SignalJunctionSite* junction : junctions) {
    ASSERT_GE(junction->lines.size(), 3u);
    for (const SignalLine& line : junction->lines) {
      ASSERT_NE(line.signal, nullptr);
      ASSERT_NE(line.signalForTraffic, nullptr);
      EXPECT_EQ(line.signal->Object().Tag(), "Signal");
      EXPECT_EQ(line.signalForTraffic->Object().Tag(), "SignalEnemy");
      EXPECT_TRUE(line.signal->IsRed);
      EXPECT_TRUE(line.signalForTraffic->IsRed);
      // The trigger's up axis points against the traffic: towards the cars it holds, which
      // stand behind the stop line, away from the junction.
      const glm::vec3 up = line.signalForTraffic->GetTransform().Up();
      const glm::vec3 toJunction =
          junction->GetTransform().Position() - line.signalForTraffic->GetTransform().Position();
      // For traffic driving towards +z the junction lies at +z from the trigger and up points to
      // -z, which makes the dot product negative. A trigger turned round gives a positive one.
      EXPECT_LT(glm::dot(up, toJunction), 0.0f);
      ASSERT_NE(line.carHead, nullptr);
      // The lamps are children named after their head, so a head called "a" has "a_red",
      // "a_yellow" and "a_green". The full name is needed because names in the city are unique;
      // renaming a head without its lamps breaks these lookups.
      const std::string head = line.carHead->Name();
      EXPECT_TRUE(line.carHead->FindChild(head + "_red")->ActiveSelf());
      EXPECT_FALSE(line.carHead->FindChild(head + "_yellow")->ActiveSelf());
      EXPECT_FALSE(line.carHead->FindChild(head + "_green")->ActiveSelf());
      ASSERT_EQ(line.pedestrianHeads.size(), 2u);
      for (const SceneObject* walk : line.pedestrianHeads) {
        EXPECT_TRUE(walk->FindChild(walk->Name() + "_red")->ActiveSelf());
        EXPECT_FALSE(walk->FindChild(walk->Name() + "_green")->ActiveSelf());
      }
      ASSERT_NE(line.crossing, nullptr);
      EXPECT_TRUE(line.crossing->GetComponent<BoxCollider>()->isTrigger);
    }
  }
}

TEST(WorldBuildTest, TunnelEventAndStreetDataAreThere) {
  BuiltWorld& w = City();
  Scene& scene = *w.engine.Scenes().ActiveScene();
  EXPECT_EQ(scene.FindAllWithTag("TunnelIn").size(), 2u);
  EXPECT_GE(scene.FindAllWithTag("EventPoint").size(), 3u);
  const auto signs = w.All<StreetSign>();
  ASSERT_FALSE(signs.empty());
  const WorldInfo* info = w.root->GetComponent<WorldInfo>();
  for (const StreetSign* sign : signs) {
    // A sign knows its street only by name, and the limit is held both on the sign and in the
    // street's record. This join catches a sign naming an unknown street as well as two limits
    // that have drifted apart.
    const auto street = std::find_if(info->streets.begin(), info->streets.end(),
                                     [&](const StreetInfo& s) { return s.name == sign->street; });
    ASSERT_NE(street, info->streets.end());
    EXPECT_EQ(street->speedLimit, sign->speedLimit);
  }
  EXPECT_GT(info->lights.lamps.size(), 100u);
  for (const char* view : {"junction", "crossroads", "station", "tunnel"}) {
    EXPECT_NE(info->FindViewpoint(view), nullptr) << view;
  }
}

// Inside each tunnel mouth a ray up meets the solid roof above the tallest bus; just outside the
// tube the sky is open.
TEST(WorldBuildTest, TunnelRoofsAreSolidOverTheRoad) {
  for (BuiltWorld* w : {&City(), &Highway()}) {
    Scene& scene = *w->engine.Scenes().ActiveScene();
    const auto entries = scene.FindAllWithTag("TunnelIn");
    ASSERT_EQ(entries.size(), 2u) << w->root->Name();
    const glm::vec3 a = entries[0]->GetTransform().Position();
    const glm::vec3 b = entries[1]->GetTransform().Position();
    for (const glm::vec3& entry : {a, b}) {
      // Inward points from one entry to the other, so the tunnel may run any way on the map, but
      // the two entries must lie apart or there is no direction to normalize. With entries at x =
      // 0 and x = 100 the first one looks along +x, and its open-sky point below is at x = -12.
      const glm::vec3 inward = glm::normalize((entry == a ? b : a) - entry);
      for (float along : {0.0f, 10.0f}) {
        const glm::vec3 from = entry + inward * along + glm::vec3(0, 1.0f, 0);
        const auto roof = w->physics.Raycast(from, {0, 1, 0}, 30.0f, 0xFFFFFFFFu, false);
        ASSERT_TRUE(roof.has_value()) << w->root->Name() << " " << along << " m in";
        EXPECT_GT(roof->point.y, 5.0f) << w->root->Name();
        EXPECT_LT(roof->point.y, 7.5f) << w->root->Name();
      }
      const glm::vec3 outside = entry - inward * 12.0f + glm::vec3(0, 1.0f, 0);
      EXPECT_FALSE(w->physics.Raycast(outside, {0, 1, 0}, 30.0f, 0xFFFFFFFFu, false).has_value())
          << w->root->Name() << ": open sky before the mouth";
    }
  }
}

TEST(WorldBuildTest, StaticGeometryIsBatchedByMaterialAndChunkWithItsSurfaceKind) {
  BuiltWorld& w = City();
  const auto renderers = w.root->FindChild("Geometry")->GetComponentsInChildren<MeshRenderer>();
  ASSERT_GT(renderers.size(), 50u);
  std::set<std::string> kinds;
  std::set<std::string> facadeChunks;
  for (const MeshRenderer* renderer : renderers) {
    EXPECT_TRUE(renderer->isStatic);
    const WorldSurface* surface = renderer->Object().GetComponent<WorldSurface>();
    ASSERT_NE(surface, nullptr) << renderer->Object().Name();
    kinds.insert(std::string(SurfaceKindName(surface->kind)));
    // Lightmap uvs of its own for the bake, one per vertex, inside the unit square.
    ASSERT_EQ(renderer->mesh->lightmapUvs.size(), renderer->mesh->positions.size());
    // Apart from the open fields round the city, no chunk spans much more than its square:
    // pieces go to the chunk of their middle, and the largest, a block's hill, is 160 m across.
    const Bounds& b = renderer->mesh->LocalBounds();
    if (surface->kind != SurfaceKind::Grass) {
      // A piece goes to the chunk that holds its middle, so it can stick out by half its length on
      // either side. For the 160 m hill that is 80 m each way, which adds up to the 160 m allowed
      // here.
      EXPECT_LT(b.Size().x, GeometrySink::kChunkSize + 160.0f) << renderer->Object().Name();
      EXPECT_LT(b.Size().z, GeometrySink::kChunkSize + 160.0f) << renderer->Object().Name();
    }
    if (surface->kind == SurfaceKind::Facade) {
      // The part of the name from '@' on tells the chunk, so facades of different materials in one
      // chunk count once. A facade name without '@' makes substr throw std::out_of_range.
      facadeChunks.insert(renderer->Object().Name().substr(renderer->Object().Name().find('@')));
    }
  }
  EXPECT_GE(facadeChunks.size(), 4u) << "the city is split so the view can leave chunks out";
  for (const char* kind : {"road", "lane_marking", "pavement", "kerb", "facade", "shopfront",
                           "roof", "grass", "tree_trunk", "tree_leaves", "lamp_post", "lamp_head",
                           "tunnel", "shelter", "sign", "hill"}) {
    EXPECT_TRUE(kinds.count(kind)) << kind;
  }
}

TEST(WorldBuildTest, BuildingsAreSolidAndTheRoadIsGround) {
  BuiltWorld& w = City();
  // Straight down onto the middle of Kingsway, then sideways into the blocks along it.
  const auto road =
      w.physics.Raycast({-255.0f, 30.0f, 0.0f}, {0, -1, 0}, 60.0f, 0xFFFFFFFFu, false);
  ASSERT_TRUE(road.has_value());
  EXPECT_EQ(road->object->Tag(), "Grounds");
  // At 2 m the ray passes above the 0.15 m pavements, so the first solid thing it meets should be
  // a building. Buildings are told from ground by their tag.
  const auto wall = w.physics.Raycast({-255.0f, 2.0f, 0.0f}, {0, 0, 1}, 80.0f, 0xFFFFFFFFu, false);
  ASSERT_TRUE(wall.has_value());
  EXPECT_EQ(wall->object->Tag(), "Untagged");
  // From the middle of the road it is 7 m to the kerb and 4.5 m across the pavement; with 0.1 m of
  // tolerance a wall has to be more than 11.4 m away.
  EXPECT_GT(wall->distance, 7.0f + 4.5f - 0.1f) << "the pavement is clear";
}

// A box collider seen from above, placed once: how far a point on the ground lies from it.
struct GroundFootprint {
  // The inverse rotation is worked out once here because Distance runs for every pairing of a
  // junction node with a raised box, at least some 300,000 calls. Only position and rotation are
  // taken from the transform; a scale on the object would not be counted.
  explicit GroundFootprint(const BoxCollider& box)
      : position(box.Object().GetTransform().Position()),
        toLocal(glm::inverse(box.Object().GetTransform().Rotation())), offset(box.center),
        half(box.size.x / 2.0f, box.size.z / 2.0f) {}
  float Distance(const glm::vec3& point) const {
    const glm::vec2 centre{position.x, position.z};
    // No corner lies farther from the middle than the half diagonal, so for a box centred on its
    // object the difference is a lower bound on the true distance. With halves of 3 and 4 m the
    // diagonal is 5 m, and a point 11 m from the middle is at least 6 m off. The answer is then
    // capped at 5, which suits only callers whose threshold is smaller.
    if (glm::length(glm::vec2(point.x, point.z) - centre) - glm::length(half) > 5.0f) {
      return 5.0f; // far off: no nearer than this
    }
    const glm::vec3 local = toLocal * (point - position) - offset;
    // Whatever sticks out past the half size on either axis makes up the distance, and a point
    // inside gives 0. With halves of 2 and 5 m, a local point at (5, 9) sticks out by (3, 4) and
    // is 5 m away.
    return glm::length(glm::max(glm::abs(glm::vec2(local.x, local.z)) - half, glm::vec2(0.0f)));
  }
  glm::vec3 position;
  glm::quat toLocal;
  glm::vec3 offset;
  glm::vec2 half;
};

TEST(WorldBuildTest, EveryTurnThroughAJunctionKeepsClearOfThePavements) {
  BuiltWorld& w = City();
  const WorldInfo* info = w.root->GetComponent<WorldInfo>();
  ASSERT_NE(info, nullptr);
  // The raised ground: pavements and blocks, standing on the road's level.
  std::vector<GroundFootprint> raised;
  for (const BoxCollider* box : w.All<BoxCollider>()) {
    const float bottom =
        box->Object().GetTransform().Position().y + box->center.y - box->size.y / 2.0f;
    // A 0.15 m pavement with its middle at 0.075 has its bottom at 0 and is kept. A road slab with
    // its top at 0 has its bottom below that and drops out, as do triggers, untagged buildings and
    // ground boxes half a metre thick or more.
    if (!box->isTrigger && box->Object().Tag() == "Grounds" && std::abs(bottom) < 0.01f &&
        box->size.y < 0.5f) {
      raised.emplace_back(*box);
    }
  }
  // Without a least number of boxes, and of nodes further down, a changed tag or route value could
  // leave nothing to measure and the test would pass unnoticed.
  ASSERT_GT(raised.size(), 300u);
  // Half a hatchback's width and a margin, from every node of every way through a junction.
  constexpr float kClear = 1.0f;
  float worst = 1e9f;
  glm::vec3 worstAt{0.0f};
  int checked = 0;
  for (const LaneNode& node : info->lanes->Nodes()) {
    // A route of 0 or more puts the node on a street; the ways through a junction carry a negative
    // one.
    if (node.route >= 0) {
      continue;
    }
    ++checked;
    for (const GroundFootprint& box : raised) {
      const float clear = box.Distance(node.position);
      // Only the closest pass is kept, so a bad layout gives one message with its place on the map
      // instead of thousands.
      if (clear < worst) {
        worst = clear;
        worstAt = node.position;
      }
    }
  }
  ASSERT_GT(checked, 1000);
  EXPECT_GE(worst, kClear) << "a turn passes " << worst << " m from a pavement at " << worstAt.x
                           << ", " << worstAt.z;
}

TEST(WorldBuildTest, ARoundedCornerIsRoadToTheWheelsWhereItShowsRoad) {
  BuiltWorld& w = City();
  // The corner south-west of where the 7 m street at x = -340 crosses Kingsway: its kerb lines
  // cross at (-343.5, -7), its kerb rounds 6 m about (-349.5, -13).
  auto down = [&](float x, float z) {
    // The ray drops from 5 m up, so 5 less its length is the height of the surface: 0 for road and
    // 0.15 for pavement. A miss yields -1, which matches neither and fails the caller's check too.
    const auto hit = w.physics.Raycast({x, 5.0f, z}, {0, -1, 0}, 10.0f, 0xFFFFFFFFu, false);
    EXPECT_TRUE(hit.has_value()) << x << ", " << z;
    return hit.has_value() ? 5.0f - hit->distance : -1.0f;
  };
  const glm::vec2 centre{-349.5f, -13.0f};
  const glm::vec2 diagonal = glm::normalize(glm::vec2(1.0f, 1.0f));
  // This point is 5.5 m from the rounding's centre on both axes, about 7.8 m in all, so it lies
  // outside the 6 m arc although it is half a metre inside the old square corner.
  EXPECT_NEAR(down(-344.0f, -7.5f), 0.0f, 1e-3f) << "where the square corner was";
  // The next two points straddle the arc along its diagonal, 0.3 m outside for road and 0.3 m
  // inside for paving, which holds the collider to the drawn curve within that margin.
  EXPECT_NEAR(down(centre.x + diagonal.x * 6.3f, centre.y + diagonal.y * 6.3f), 0.0f, 1e-3f);
  EXPECT_NEAR(down(centre.x + diagonal.x * 5.7f, centre.y + diagonal.y * 5.7f), 0.15f, 1e-3f);
  // From the centre this is (3.5, 4), about 5.3 m, so it is still paved.
  EXPECT_NEAR(down(-346.0f, -9.0f), 0.15f, 1e-3f);
  // The straight pavements still carry their whole length up to the corner.
  EXPECT_NEAR(down(-343.7f, -19.5f), 0.15f, 1e-3f);
  EXPECT_NEAR(down(-355.5f, -7.2f), 0.15f, 1e-3f);
}

TEST(WorldBuildTest, PeopleWaitOnThePavementAtEveryZebraAndItsPostsStandThere) {
  BuiltWorld& w = City();
  auto height = [&](const glm::vec3& p) {
    const auto hit = w.physics.Raycast({p.x, 5.0f, p.z}, {0, -1, 0}, 10.0f, 0xFFFFFFFFu, false);
    return hit.has_value() ? 5.0f - hit->distance : -1.0f;
  };
  int roundedEnds = 0;
  for (const SignalJunctionSite* site : w.All<SignalJunctionSite>()) {
    for (const SignalLine& line : site->lines) {
      ASSERT_NE(line.crossing, nullptr);
      SCOPED_TRACE(line.crossing->Name());
      const CrossingLayout layout = CrossingWalkers::LayoutOf(line);
      for (int side : {0, 1}) {
        // Counted so that the check at the end can prove the rounded case was really met; on
        // straight kerbs alone this test would say nothing about corners.
        roundedEnds += line.crossingKerbRadius[static_cast<std::size_t>(side)] > 0.0f ? 1 : 0;
        const glm::vec3 across = layout.Across(side);
        // A quarter turn on the ground: across (0, 0, 1) gives along (-1, 0, 0). Length is kept,
        // so the offsets below are in metres if across has length 1.
        const glm::vec3 along{-across.z, 0.0f, across.x};
        for (int lane = 0; lane < CrossingLayout::kLanes; ++lane) {
          // A waiting body's footprint on the paving, and the step down onto the road.
          const glm::vec3 spot = layout.WaitingSpot(side, lane);
          // The four points are the middles of the sides of a footprint 0.4 m deep and 0.56 m
          // wide. Testing them and not just the spot itself catches a body that stands partly over
          // the kerb.
          for (glm::vec3 edge : {across * 0.2f, -across * 0.2f, along * 0.28f, -along * 0.28f}) {
            EXPECT_NEAR(height(spot + edge), CrossingLayout::kPavementHeight, 1e-3f)
                << "side " << side << ", lane " << lane;
          }
          EXPECT_NEAR(height(layout.KerbEdge(side, lane)), 0.0f, 1e-3f)
              << "side " << side << ", lane " << lane;
        }
      }
      for (const SceneObject* head : line.pedestrianHeads) {
        EXPECT_NEAR(height(head->GetTransform().Position()), 0.15f, 1e-3f) << head->Name();
      }
      EXPECT_NEAR(height(line.carHead->GetTransform().Position()), 0.15f, 1e-3f);
    }
  }
  EXPECT_GT(roundedEnds, 20) << "the zebras' ends meet rounded corners";
}

TEST(WorldBuildTest, SameDataAndSeedBuildTheSameWorld) {
  // City() uses the constructor's default seed, which is 5, so this world has to be given the same
  // number; changing the default alone would make the comparison fail.
  BuiltWorld again(false, 5);
  BuiltWorld other(false, 6);
  auto objects = [](BuiltWorld& w) { return w.root->Subtree(); };
  const auto a = objects(City());
  const auto b = objects(again);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i]->Name(), b[i]->Name());
    // Positions and vertices are compared exactly, without tolerance, and objects by their place
    // in the tree. A build step that draws on anything but data and seed, or adds objects in a
    // varying order, fails here.
    ASSERT_EQ(a[i]->GetTransform().Position(), b[i]->GetTransform().Position()) << a[i]->Name();
    const MeshRenderer* ra = a[i]->GetComponent<MeshRenderer>();
    const MeshRenderer* rb = b[i]->GetComponent<MeshRenderer>();
    ASSERT_EQ(ra == nullptr, rb == nullptr);
    if (ra != nullptr) {
      ASSERT_EQ(ra->mesh->positions, rb->mesh->positions) << a[i]->Name();
    }
  }
  const auto c = objects(other);
  bool differs = c.size() != a.size();
  // Different object counts already settle the question. The loop then never starts, which also
  // keeps c[i] in range, since it only runs when both lists are equally long.
  for (std::size_t i = 0; !differs && i < a.size(); ++i) {
    differs = a[i]->GetTransform().Position() != c[i]->GetTransform().Position();
  }
  EXPECT_TRUE(differs) << "another seed, another skyline";
}

TEST(WorldBuildTest, TheHighwayHasItsSpawnPointTunnelAndNetwork) {
  BuiltWorld& w = Highway();
  EXPECT_EQ(w.root->Name(), "Highway");
  SceneObject* spawn = w.root->FindChild("HighwaySpawnPoint");
  ASSERT_NE(spawn, nullptr);
  const WorldInfo* info = w.root->GetComponent<WorldInfo>();
  // The spawn point gets the same two checks as the city's poses, a lane node ahead and tagged
  // ground beneath, but with the node required within 30 m instead of 40.
  EXPECT_GE(info->lanes->NodeAhead(spawn->GetTransform().Position(),
                                   spawn->GetTransform().Forward(), 30.0f),
            0);
  const auto ground = w.physics.Raycast(spawn->GetTransform().Position() + glm::vec3(0, 2, 0),
                                        {0, -1, 0}, 5.0f, 0xFFFFFFFFu, false);
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(ground->object->Tag(), "Grounds");
  Scene& scene = *w.engine.Scenes().ActiveScene();
  EXPECT_EQ(scene.FindAllWithTag("TunnelIn").size(), 2u);
  EXPECT_GT(scene.FindAllWithTag("SpawnPoint").size(), 20u);
  // As in the city, a node without a successor would strand the cars that reach it, so the
  // highway's lanes must lead on at their ends as well.
  for (const Traffic_Node* node : w.All<Traffic_Node>()) {
    ASSERT_FALSE(node->NextNodes.empty());
  }
  EXPECT_NE(info->FindViewpoint("highway"), nullptr);
}

} // namespace
} // namespace citybus
