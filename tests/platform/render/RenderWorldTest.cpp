/*
 * Checks what RenderWorld tracks and works out for a scene: the renderers, cameras and lights
 * taking part, projection between world and screen, batches of static geometry, the choice of
 * nearby lights, frame statistics and quality settings. The fixture owns a world and an engine
 * that uses it. A typical test builds its scene in the callback given to Start, keeps pointers to
 * the components it needs, and then queries the world directly. Tests of joining, leaving and
 * batching change an object and ask again, mostly without another frame, because the world has to
 * follow such changes at once.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderLogCapture.h"
#include "platform/render/RenderScene.h"
#include "platform/render/SpotLight.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::Colour;
using render_test::RenderEngine;

// The world outlives the engine, which unloads its scenes last.
class RenderWorldTest : public ::testing::Test {
protected:
  // Must be declared before run, which takes its address; members are destroyed in reverse order,
  // so the engine goes first.
  RenderWorld world;
  RenderEngine run{&world};
};

// One way for components to leave the world. The callback gets the parent of the object that
// carries them, so a case can act on the parent, the child or the whole scene.
struct Departure {
  const char* name;
  std::function<void(Engine&, SceneObject& holder)> leave;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const Departure& c, std::ostream* out) {
  *out << c.name;
}

class RenderWorldLeaveTest : public RenderWorldTest,
                             public ::testing::WithParamInterface<Departure> {};

// Puts one component of each kind on a child object, makes them leave in the way under test, and
// expects the world to be empty of them.
TEST_P(RenderWorldLeaveTest, EveryKindOfMemberLeavesAtOnce) {
  SceneObject* holder = nullptr;
  run.Start([&](Scene& scene) {
    holder = &scene.CreateObject("Holder");
    SceneObject& thing = scene.CreateObject("Thing", holder);
    thing.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1})),
                                     Colour(1, 0, 0));
    thing.AddComponent<Camera>();
    thing.AddComponent<DirectionalLight>();
    thing.AddComponent<PointLight>();
    thing.AddComponent<SpotLight>();
  });
  // These are assertions because the emptiness checked below proves nothing unless the components
  // had joined first. The directional light counts as the sun, so only the point and spot lights
  // make up the two local ones.
  ASSERT_EQ(world.Renderers().size(), 1u);
  ASSERT_EQ(world.Cameras().size(), 1u);
  ASSERT_NE(world.Sun(), nullptr);
  ASSERT_EQ(world.LocalLights().size(), 2u);

  GetParam().leave(run.engine, *holder);
  EXPECT_TRUE(world.Renderers().empty());
  EXPECT_TRUE(world.Cameras().empty());
  EXPECT_EQ(world.Sun(), nullptr);
  EXPECT_TRUE(world.LocalLights().empty());
  EXPECT_EQ(world.MainCamera(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RenderWorldLeaveTest,
    ::testing::Values(
        Departure{"ParentDeactivated", [](Engine&, SceneObject& h) { h.SetActive(false); }},
        Departure{"ParentDestroyed", [](Engine& e, SceneObject& h) { e.Scenes().Destroy(h); }},
        Departure{"ComponentsDestroyed",
                  [](Engine& e, SceneObject& h) {
                    SceneObject& thing = *h.FindChild("Thing");
                    // The object and its parent both stay active in this case, so each component
                    // has to leave through its own destruction.
                    for (const auto& component : thing.Components()) {
                      e.Scenes().Destroy(*component);
                    }
                  }},
        Departure{"SceneReplaced",
                  [](Engine& e, SceneObject&) {
                    // This case runs a frame itself after asking for the new scene; the others are
                    // checked with no frame between the change and the expectations.
                    e.Scenes().Register(1, "Empty", [](Scene&) {});
                    e.Scenes().LoadScene(1);
                    e.RunFrame(0.02);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderWorldTest, ReactivatedObjectsJoinAgain) {
  SceneObject* box = nullptr;
  run.Start([&](Scene& scene) { box = &AddBox(scene, {}, {1, 1, 1}, Colour(1, 1, 1)).Object(); });
  // No frame follows either switch, so the world's list has to change within SetActive itself. The
  // renderer is not destroyed in between, and the same one joins again.
  box->SetActive(false);
  EXPECT_TRUE(world.Renderers().empty());
  box->SetActive(true);
  EXPECT_EQ(world.Renderers().size(), 1u);
}

// With a null render service the scene must still build, run a frame and deactivate an object. The
// last line has no expectation after it: it passes if leaving without ever having joined does no
// harm.
TEST(RenderWorldLifetimeTest, WithoutAWorldComponentsTakePartInNothing) {
  RenderEngine run(nullptr);
  Scene& scene = run.Start([](Scene& s) {
    AddBox(s, {}, {1, 1, 1}, Colour(1, 1, 1));
    AddCamera(s, {0, 0, -5}, {0, 0, 1});
  });
  EXPECT_EQ(scene.FindObjectOfType<Camera>()->World(), nullptr);
  scene.Find("Box")->SetActive(false);
}

TEST(RenderWorldLifetimeTest, AWorldGoneFirstLeavesItsMembersSafe) {
  auto world = std::make_unique<RenderWorld>();
  RenderEngine run(world.get());
  Scene& scene = run.Start([](Scene& s) { AddBox(s, {}, {1, 1, 1}, Colour(1, 1, 1)); });
  MeshRenderer* renderer = scene.FindObjectOfType<MeshRenderer>();
  ASSERT_EQ(renderer->World(), world.get());
  // Destroys the world while the renderer is still a member. The renderer must then report null
  // rather than the old address.
  world.reset();
  EXPECT_EQ(renderer->World(), nullptr);
  // Leaving a world that is gone must not touch it (the sanitizers watch this).
  scene.Find("Box")->SetActive(false);
  // The engine still has its scenes to take down when run goes out of scope, so the address of the
  // destroyed world is removed from its services first.
  run.engine.Services().render = nullptr;
}

TEST_F(RenderWorldTest, MainCameraIsTheEnabledOneOfHighestDepth) {
  Camera* low = nullptr;
  Camera* high = nullptr;
  Camera* highest = nullptr;
  run.Start([&](Scene& scene) {
    // The cameras are created in the order High, Low, Highest, which differs from their depth
    // order, so creation order alone cannot give the expected result.
    high = &AddCamera(scene, {}, {0, 0, 1}, "High");
    low = &AddCamera(scene, {}, {0, 0, 1}, "Low");
    highest = &AddCamera(scene, {}, {0, 0, 1}, "Highest");
  });
  low->depth = -1.0f;
  high->depth = 2.0f;
  highest->depth = 5.0f;
  EXPECT_EQ(world.MainCamera(), highest);
  // Drawing goes from low to high depth, which puts the main camera last.
  EXPECT_EQ(world.CamerasInDrawOrder(), (std::vector<Camera*>{low, high, highest}));
  // The flag is written directly, without a call that could notify the world, so both queries have
  // to look at it when they are asked.
  highest->enabled = false;
  EXPECT_EQ(world.MainCamera(), high);
  EXPECT_EQ(world.CamerasInDrawOrder(), (std::vector<Camera*>{low, high}));
}

// One projection case: where the camera stands and looks, a point in the world, and where that
// point should land on the screen.
struct Projection {
  const char* name;
  glm::vec3 cameraAt;
  glm::vec3 lookAlong;
  glm::vec3 point;
  glm::vec3 expected; // pixels from the lower left, distance in front
};
void PrintTo(const Projection& c, std::ostream* out) {
  *out << c.name;
}

class WorldToScreenTest : public RenderWorldTest,
                          public ::testing::WithParamInterface<Projection> {};

// A 200x100 screen and a 90 degree vertical view: one metre up at ten metres ahead is a tenth of
// the half-height, and the view is twice as wide as it is high.
TEST_P(WorldToScreenTest, ProjectsKnownPoints) {
  const Projection& c = GetParam();
  Camera* camera = nullptr;
  run.Start([&](Scene& scene) { camera = &AddCamera(scene, c.cameraAt, c.lookAlong); });
  // Set after the first frame, as is the screen size, so the projection has to use the values
  // current at the call.
  camera->fieldOfView = 90.0f;
  world.SetScreenSize({200, 100});
  const glm::vec3 screen = world.WorldToScreenPoint(c.point);
  EXPECT_NEAR(screen.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(screen.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(screen.z, c.expected.z, 1e-3f);
}

// At 10 m ahead the view reaches 10 m up and 20 m sideways from its centre at pixel (100, 50).
// UpIsUp: 5 / 10 of the 50 pixel half-height gives y = 75. RightIsRight: 10 / 20 of the 100 pixel
// half-width gives x = 150. TurnedRight: the point is 10 m ahead and 5 m to the right, so x = 100
// + 25. Behind keeps a negative distance, which is how a caller tells it from a point in view.
INSTANTIATE_TEST_SUITE_P(
    Points, WorldToScreenTest,
    ::testing::Values(Projection{"Ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 10}, {100, 50, 10}},
                      Projection{"UpIsUp", {0, 0, 0}, {0, 0, 1}, {0, 5, 10}, {100, 75, 10}},
                      Projection{"RightIsRight", {0, 0, 0}, {0, 0, 1}, {10, 0, 10}, {150, 50, 10}},
                      Projection{"CornerOfView", {0, 0, 0}, {0, 0, 1}, {-20, -10, 10}, {0, 0, 10}},
                      // Facing +x, the right hand side is -z.
                      Projection{"TurnedRight", {0, 2, 0}, {1, 0, 0}, {10, 2, -5}, {125, 50, 10}},
                      Projection{"Behind", {0, 0, 0}, {0, 0, 1}, {0, 0, -4}, {100, 50, -4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderWorldTest, AScreenRayPassesBackThroughTheProjectedPoint) {
  Camera* camera = nullptr;
  run.Start([&](Scene& scene) { camera = &AddCamera(scene, {3, 4, -8}, {0.2f, -0.3f, 1.0f}); });
  world.SetScreenSize({320, 180});
  for (const glm::vec3 point : {glm::vec3(3, 1, 10), glm::vec3(-2, 0, 30), glm::vec3(8, 5, 5)}) {
    const glm::vec3 screen = world.WorldToScreenPoint(point);
    ASSERT_GT(screen.z, 0.0f);
    // Only the pixel is passed on and the distance is dropped, so the ray has to pass through the
    // point without knowing how far away it is.
    const Ray ray = world.ScreenPointToRay(glm::vec2(screen));
    const glm::vec3 toPoint = point - ray.origin;
    // Subtracting the part of toPoint that lies along the ray leaves the perpendicular miss. This
    // needs a unit direction, which is checked below.
    const glm::vec3 offRay = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
    // The tolerance grows with distance: for a point 38 m away it allows a miss of about 4 cm.
    EXPECT_LT(glm::length(offRay), 1e-3f * glm::length(toPoint));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // It starts on the near plane, in front of the camera.
    const glm::vec3 fromCamera = ray.origin - camera->GetTransform().Position();
    // The distance is measured along the camera's forward axis, because a slanted ray starts
    // farther from the camera than nearClip when measured in a straight line.
    EXPECT_NEAR(glm::dot(fromCamera, camera->GetTransform().Forward()), camera->nearClip, 1e-3f);
  }
}

TEST_F(RenderWorldTest, ACameraInPartOfTheScreenProjectsIntoThatPart) {
  Camera* camera = nullptr;
  run.Start([&](Scene& scene) { camera = &AddCamera(scene, {}, {0, 0, 1}); });
  // The viewport is in fractions of the screen, measured from the lower left. On 400x200 it starts
  // at x = 200 and is 200 wide and 100 high, so a point straight ahead lands in its centre: x =
  // 200 + 100, y = 0 + 50.
  camera->viewport = {0.5f, 0.0f, 0.5f, 0.5f};
  world.SetScreenSize({400, 200});
  const glm::vec3 screen = world.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(screen.x, 300.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 50.0f, 1e-3f);
}

TEST_F(RenderWorldTest, WithoutACameraNothingIsInFront) {
  run.Start([](Scene&) {});
  // The zero result also reads as not in front, so a caller that tests z > 0 needs no separate
  // check for a missing camera.
  EXPECT_EQ(world.WorldToScreenPoint({0, 0, 10}), glm::vec3(0.0f));
  EXPECT_LE(world.WorldToScreenPoint({0, 0, 10}).z, 0.0f);
}

TEST_F(RenderWorldTest, StaticRenderersMergeByMaterial) {
  const auto brick = Colour(0.6f, 0.3f, 0.2f);
  const auto glass = Colour(0.2f, 0.3f, 0.6f);
  run.Start([&](Scene& scene) {
    for (int i = 0; i < 10; ++i) {
      // Alternating the two materials gives five boxes each, with neighbours never in the same
      // batch.
      AddBox(scene, {i * 3.0f, 0.5f, 0}, {1, 1, 1}, i % 2 == 0 ? brick : glass, true);
    }
    // It shares the brick material but is not static, so it must stay out of the brick batch,
    // which keeps five members.
    AddBox(scene, {0, 0.5f, 10}, {1, 1, 1}, brick, false, "Moving");
  });
  const std::vector<StaticBatch>& batches = world.StaticBatches();
  ASSERT_EQ(batches.size(), 2u);
  for (const StaticBatch& batch : batches) {
    EXPECT_EQ(batch.members.size(), 5u);
    // A box has 6 faces of 2 triangles, so five boxes give 60.
    EXPECT_EQ(batch.mesh->TriangleCount(), 5u * 12u);
    EXPECT_FALSE(batch.mesh->Problem().has_value());
  }
  // The bricks stand at x = 0, 6, ... 24: the batch is already in the world.
  const StaticBatch& bricks = batches[0].material == brick ? batches[0] : batches[1];
  // The boxes are one metre wide, so the bounds reach half a metre past the outermost centres at 0
  // and 24. Their centres are at y = 0.5, which puts the top at 1.
  EXPECT_NEAR(bricks.bounds.min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(bricks.bounds.max.x, 24.5f, 1e-5f);
  EXPECT_NEAR(bricks.bounds.max.y, 1.0f, 1e-5f);
  const MeshRenderer* moving = run.engine.Scenes().Find("Moving")->GetComponent<MeshRenderer>();
  EXPECT_FALSE(world.IsBatched(*moving));
  EXPECT_TRUE(world.IsBatched(*bricks.members.front()));
}

// A mesh made in world space, alone in its batch, is drawn from itself rather than from a copy;
// one that its transform moves, or that shares a batch, is copied into the world.
TEST_F(RenderWorldTest, ALoneWorldSpaceMeshIsBatchedWithoutACopy) {
  // Three separate materials keep the boxes in batches of one, so only the transform and the
  // lightmap placement decide whether a copy is made.
  const auto brick = Colour(0.6f, 0.3f, 0.2f);
  const auto glass = Colour(0.2f, 0.3f, 0.6f);
  const auto stone = Colour(0.5f, 0.5f, 0.5f);
  MeshRenderer* inPlace = nullptr;
  MeshRenderer* moved = nullptr;
  MeshRenderer* scaled = nullptr;
  run.Start([&](Scene& scene) {
    inPlace = &AddBox(scene, {0, 0, 0}, {1, 1, 1}, brick, true, "InPlace");
    moved = &AddBox(scene, {4, 0, 0}, {1, 1, 1}, glass, true, "Moved");
    scaled = &AddBox(scene, {0, 0, 0}, {1, 1, 1}, stone, true, "Scaled");
    // The transform of this box stays at the origin. What is scaled is its lightmap placement, and
    // that alone is enough to require a copy.
    scaled->lightmapIndex = 0;
    scaled->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0.0f};
  });
  ASSERT_EQ(world.StaticBatches().size(), 3u);
  for (const StaticBatch& batch : world.StaticBatches()) {
    const MeshRenderer* member = batch.members.front();
    // Compares two truths: the batch uses the member's own mesh exactly when that member is the
    // untouched box.
    EXPECT_EQ(batch.mesh == member->mesh, member == inPlace) << member->Object().Name();
    EXPECT_EQ(batch.mesh->TriangleCount(), 12u);
    if (member == moved) {
      EXPECT_NEAR(batch.bounds.min.x, 3.5f, 1e-5f) << "moved into the world";
    }
    // Scale 0.5 and offset 0.25 take a u between 0 and 1 into the range 0.25 to 0.75.
    if (member == scaled) {
      // The lightmap place is baked into the copy's lightmap uvs.
      EXPECT_LE(batch.mesh->lightmapUvs.front().x, 0.75f + 1e-5f);
      EXPECT_GE(batch.mesh->lightmapUvs.front().x, 0.25f - 1e-5f);
    }
  }
}

TEST_F(RenderWorldTest, BatchesAreRebuiltWhenAStaticRendererComesOrGoes) {
  std::vector<MeshRenderer*> boxes;
  const auto grey = Colour(0.5f, 0.5f, 0.5f);
  Scene& scene = run.Start([&](Scene& s) {
    for (int i = 0; i < 4; ++i) {
      boxes.push_back(&AddBox(s, {i * 2.0f, 0, 0}, {1, 1, 1}, grey, true));
    }
  });
  // The batches are fetched anew after each change instead of holding a reference, since a rebuild
  // may replace them.
  ASSERT_EQ(world.StaticBatches().front().members.size(), 4u);
  boxes[1]->Object().SetActive(false);
  EXPECT_EQ(world.StaticBatches().front().members.size(), 3u);
  // Disabling the component while its object stays active has to count as leaving too.
  boxes[2]->SetEnabled(false);
  EXPECT_EQ(world.StaticBatches().front().members.size(), 2u);
  // AddBox sets isStatic only after the component has been added to the running scene, so the new
  // box is counted only if the flag is read after that.
  AddBox(scene, {20, 0, 0}, {1, 1, 1}, grey, true);
  EXPECT_EQ(world.StaticBatches().front().members.size(), 3u);
  run.engine.Scenes().Destroy(boxes[0]->Object());
  // Boxes 1 and 2 had already left. With 0 destroyed and 3 deactivated, only the box added at x =
  // 20 remains.
  boxes[3]->Object().SetActive(false);
  EXPECT_EQ(world.StaticBatches().front().members.size(), 1u);
}

// Material alone does not decide a batch. The first two boxes are about 71 m apart and still share
// one, while the third, three cells along x, gets its own.
TEST_F(RenderWorldTest, FarApartStaticRenderersFallIntoSeparateBatches) {
  const auto grey = Colour(0.5f, 0.5f, 0.5f);
  run.Start([&](Scene& scene) {
    AddBox(scene, {0, 0, 0}, {1, 1, 1}, grey, true);
    AddBox(scene, {50, 0, -50}, {1, 1, 1}, grey, true);
    AddBox(scene, {StaticBatcher::kCellSize * 3, 0, 0}, {1, 1, 1}, grey, true);
  });
  EXPECT_EQ(world.StaticBatches().size(), 2u);
}

TEST_F(RenderWorldTest, BatchedLightmapUvsAreMovedIntoEachRenderersPart) {
  run.Start([&](Scene& scene) {
    MeshRenderer& left = AddBox(scene, {0, 0, 0}, {1, 1, 1}, Colour(1, 1, 1), true);
    left.lightmapIndex = 0;
    left.lightmapScaleOffset = {0.5f, 0.5f, 0.0f, 0.0f};
    // Reuses the left box's material object, because another call to Colour would make a new
    // material and the boxes would not merge.
    MeshRenderer& right = AddBox(scene, {2, 0, 0}, {1, 1, 1}, left.materials[0], true);
    right.lightmapIndex = 0;
    // Scale 0.5 with offset 0.5 maps 0 to 1 onto 0.5 to 1, the quarter of the lightmap diagonally
    // opposite the left box's 0 to 0.5.
    right.lightmapScaleOffset = {0.5f, 0.5f, 0.5f, 0.5f};
  });
  const Mesh& merged = *world.StaticBatches().at(0).mesh;
  ASSERT_EQ(merged.lightmapUvs.size(), merged.positions.size());
  for (std::size_t i = 0; i < merged.positions.size(); ++i) {
    // The left box ends at x = 0.5 and the right one starts at 1.5, so any vertex beyond 1 belongs
    // to the right box.
    const bool right = merged.positions[i].x > 1.0f;
    const glm::vec2 uv = merged.lightmapUvs[i];
    EXPECT_GE(uv.x, right ? 0.5f : 0.0f);
    EXPECT_LE(uv.x, right ? 1.0f : 0.5f);
    EXPECT_GE(uv.y, right ? 0.5f : 0.0f);
    EXPECT_LE(uv.y, right ? 1.0f : 0.5f);
  }
}

// A negative scale on one axis reverses the winding of every triangle, so the merge has to turn
// the index order round again or the faces would point inwards.
TEST_F(RenderWorldTest, MirroredStaticRenderersStillFaceOutwards) {
  run.Start([&](Scene& scene) {
    AddBox(scene, {0, 0, 0}, {1, 1, 1}, Colour(1, 1, 1), true).GetTransform().localScale = {-1, 1,
                                                                                            1};
  });
  const Mesh& merged = *world.StaticBatches().at(0).mesh;
  for (std::size_t i = 0; i < merged.indices.size(); i += 3) {
    const glm::vec3 a = merged.positions[merged.indices[i]];
    const glm::vec3 face = glm::cross(merged.positions[merged.indices[i + 1]] - a,
                                      merged.positions[merged.indices[i + 2]] - a);
    // Tests the winding against the stored normal, then the normal against the position. The box
    // is centred on the origin, so a corner's position points outwards: corner (0.5, 0.5, 0.5)
    // with normal (1, 0, 0) gives 0.5.
    EXPECT_GT(glm::dot(face, merged.normals[merged.indices[i]]), 0.0f);
    EXPECT_GT(glm::dot(merged.normals[merged.indices[i]], a), 0.0f);
  }
}

// Lights are ranked by distance minus range. From the origin Lamp0 scores 0 - 5 = -5, Flood 100 -
// 98 = 2, Lamp1 10 - 5 = 5 and Lamp2 15, which gives the expected first three.
TEST_F(RenderWorldTest, TheLightsWhoseReachComesNearestAreChosen) {
  run.Start([&](Scene& scene) {
    for (int i = 0; i < 6; ++i) {
      SceneObject& lamp = scene.CreateObject("Lamp" + std::to_string(i));
      lamp.GetTransform().SetPosition({i * 10.0f, 0, 0});
      lamp.AddComponent<PointLight>().range = 5.0f;
    }
    // Far away but reaching far.
    SceneObject& flood = scene.CreateObject("Flood");
    flood.GetTransform().SetPosition({100, 0, 0});
    flood.AddComponent<SpotLight>().range = 98.0f;
    SceneObject& off = scene.CreateObject("Off");
    // Stands exactly at the queried point, so it would be among the first if zero intensity did
    // not rule it out.
    off.AddComponent<PointLight>().intensity = 0.0f;
  });
  const auto chosen = world.LightsNear({0, 0, 0}, 3);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0]->Object().Name(), "Lamp0");
  EXPECT_EQ(chosen[1]->Object().Name(), "Flood");
  EXPECT_EQ(chosen[2]->Object().Name(), "Lamp1");
  // Asking for more than there are returns the six lamps and the flood. Lamps whose range does not
  // reach the point still count.
  EXPECT_EQ(world.LightsNear({0, 0, 0}, 16).size(), 7u);
}

TEST_F(RenderWorldTest, StatsAreLoggedOnceASecondOnlyWhileShown) {
  render_test::RenderLogCapture log;
  // The first value is the frame time in milliseconds. The loops take almost no real time, so the
  // seconds have to be added up from it.
  const FrameStats frame{1000.0 / 60.0, 5.0, 12, 3456, 1};
  for (int i = 0; i < 120; ++i) {
    world.RecordFrame(frame);
  }
  EXPECT_EQ(log.Count(spdlog::level::debug, "draw calls"), 0);
  world.ToggleStats();
  ASSERT_TRUE(world.StatsShown());
  // 150 frames of 16.7 ms make 2.5 seconds, hence two log lines. The spare half second keeps
  // rounding in the sum from changing the count.
  for (int i = 0; i < 150; ++i) {
    world.RecordFrame(frame);
  }
  EXPECT_EQ(log.Count(spdlog::level::debug, "12 draw calls, 3456 triangles"), 2);
  EXPECT_EQ(world.LastFrameStats().drawCalls, 12);
  world.ToggleStats();
  EXPECT_FALSE(world.StatsShown());
}

TEST(QualityPresetTest, LowestHasNoShadowsOrMultisamplingHighestHasBoth) {
  const QualityPreset lowest = QualitySettings::PresetFor(QualitySettings::kLowest);
  const QualityPreset highest = QualitySettings::PresetFor(QualitySettings::kHighest);
  EXPECT_FALSE(lowest.shadows);
  EXPECT_EQ(lowest.msaaSamples, 1);
  EXPECT_FALSE(lowest.smoothEdges);
  EXPECT_TRUE(highest.shadows);
  EXPECT_TRUE(highest.smoothEdges);
  EXPECT_EQ(highest.shadowTaps, 4);
  EXPECT_EQ(highest.maxLocalLights, 16);
  // Each step up costs at least as much as the one below.
  for (int level = 1; level <= QualitySettings::kHighest; ++level) {
    // Equal values are allowed, so neighbouring levels may share a setting.
    const QualityPreset below = QualitySettings::PresetFor(level - 1);
    const QualityPreset here = QualitySettings::PresetFor(level);
    EXPECT_GE(here.shadowMapSize, below.shadowMapSize) << level;
    EXPECT_GE(here.msaaSamples, below.msaaSamples) << level;
    EXPECT_GE(here.maxLocalLights, below.maxLocalLights) << level;
    EXPECT_GE(here.shadowDistance, below.shadowDistance) << level;
  }
}

TEST_F(RenderWorldTest, FollowsTheQualitySettingsItIsGiven) {
  QualitySettings quality;
  // This level is not yet known to the world, so the next check must still see the world's own
  // default with shadows.
  quality.SetQualityLevel(0);
  EXPECT_TRUE(world.Quality().shadows) << "without settings the world draws its best";
  world.SetQuality(&quality);
  EXPECT_FALSE(world.Quality().shadows);
  // The change comes after SetQuality and must still show, so the world has to read through the
  // pointer rather than keep a copy.
  quality.SetQualityLevel(5);
  EXPECT_TRUE(world.Quality().smoothEdges);
}

} // namespace
} // namespace citybus
