/*
 * Casts rays into built scenes and checks the nearest hit: its object, collider, body, distance,
 * point and normal. A table of cases varies the layer mask, the trigger switch and the reach
 * against one fixed row of boxes. The other tests cover bodies whose parts lie on different
 * layers, accuracy on a huge slab, objects that have just moved, appeared or gone, and refused
 * input.
 */
#include "PhysicsFixture.h"
#include "PhysicsLog.h"

#include <gmock/gmock.h>
#include <limits>

namespace citybus::physics_test {
namespace {

using PhysicsRayTest = PhysicsFixture;

// One ray against the row of boxes. The mask has one bit per layer, and distance is not looked at
// when nothing is expected.
struct RayCase {
  const char* name;
  std::uint32_t mask;
  bool hitTriggers;
  float maxDistance;
  const char* expected; // nullptr: nothing
  float distance;
};

class RayTableTest : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

constexpr std::uint32_t kAll = PhysicsWorld::kAllLayers;
// All layers but 3, so the near wall is left out.
constexpr std::uint32_t kNot3 = ~(1u << 3);

// Along +z from the origin: a trigger gate (layer 0) at 4 m, a wall (layer 3) at 9 m and a
// far wall (layer 0) at 19 m.
TEST_P(RayTableTest, NearestHitAmongTheLayersAskedFor) {
  const RayCase& c = GetParam();
  Build([&](Scene& scene) {
    // Here z is the centre of a 2 m cube, so the face that the ray meets lies 1 m nearer: 5 gives
    // 4.
    auto place = [&](const char* name, float z, int layer, bool trigger) {
      SceneObject& o = scene.CreateObject(name);
      o.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, z);
      o.SetLayer(layer);
      o.AddComponent<BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), trigger);
    };
    place("Gate", 5.0f, 0, true);
    place("Wall", 10.0f, 3, false);
    place("Far", 20.0f, 0, false);
  });
  // The direction is 2 long on purpose: the distances expected are in metres, not in multiples of
  // it. The off-centre start lets the check of the hit point cover x and y too.
  const auto hit = world.Raycast(glm::vec3(0.2f, 0.3f, 0.0f), glm::vec3(0.0f, 0.0f, 2.0f),
                                 c.maxDistance, c.mask, c.hitTriggers);
  if (c.expected == nullptr) {
    // The name is read only if the expectation fails, and then there is a hit to read it from.
    EXPECT_FALSE(hit.has_value()) << hit->object->Name();
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->Name(), c.expected);
  EXPECT_EQ(hit->collider, hit->object->GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidBody, nullptr);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, glm::vec3(0.2f, 0.3f, c.distance)), 0.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

// The reach is tried on both sides of the wall's face at 9 m: 8.9 misses and 9.1 hits. NoLayerLeft
// drops layers 0 and 3, the only ones in use. OnlyLayer3 lets triggers count, yet the gate is
// skipped for its layer.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayTableTest,
    ::testing::Values(RayCase{"TriggersCount", kAll, true, 100.0f, "Gate", 4.0f},
                      RayCase{"TriggersSkipped", kAll, false, 100.0f, "Wall", 9.0f},
                      RayCase{"LayerMasked", kNot3, false, 100.0f, "Far", 19.0f},
                      RayCase{"OnlyLayer3", 1u << 3, true, 100.0f, "Wall", 9.0f},
                      RayCase{"NoLayerLeft", kNot3 & ~1u, true, 100.0f, nullptr, 0.0f},
                      RayCase{"TooShort", kAll, false, 8.9f, nullptr, 0.0f},
                      RayCase{"JustLongEnough", kAll, false, 9.1f, "Wall", 9.0f},
                      RayCase{"Unlimited", kNot3, false, std::numeric_limits<float>::infinity(),
                              "Far", 19.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRayTest, RayMeetsThePartOfABodyOnALayerItLooksFor) {
  SceneObject* body = nullptr;
  Build([&](Scene& scene) {
    body = &scene.CreateObject("Body");
    body->GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 5.0f);
    // The body comes before its colliders here, so the children have to join one that already
    // exists.
    body->AddComponent<RigidBody>(10.0f).useGravity = false;
    SceneObject& front = scene.CreateObject("Front", body);
    front.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, -2.0f);
    front.SetLayer(5);
    front.AddComponent<BoxCollider>();
    SceneObject& back = scene.CreateObject("Back", body);
    back.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 2.0f);
    back.AddComponent<BoxCollider>();
  });
  const auto front = world.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->object->Name(), "Front");
  EXPECT_EQ(front->rigidBody, body->GetComponent<RigidBody>());
  // Front's centre is at z = 5 - 2 = 3 and its near face half a metre closer.
  EXPECT_NEAR(front->distance, 2.5f, 1e-3f);
  // With layer 5 masked out the ray must go on through Front to the next part. The mask applies to
  // each collider, not to the body as a whole.
  const auto back = world.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 100.0f, ~(1u << 5));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->object->Name(), "Back");
  EXPECT_NEAR(back->distance, 6.5f, 1e-3f);
}

// The slab is 2 km wide, a size at which small relative errors grow into visible ones. The rays
// are spread over x and z and start 1.3 m above its top.
TEST_F(PhysicsRayTest, DownwardRaysOnAVeryLongGroundAreMillimetreExact) {
  Build([&](Scene& scene) { Ground(scene, 0.0f, 1000.0f); });
  for (float x : {0.5f, 137.3f, 421.7f, 733.1f, 998.0f}) {
    const auto hit = world.Raycast(glm::vec3(x, 1.3f, -0.37f * x), glm::vec3(0, -1, 0), 5.0f);
    ASSERT_TRUE(hit.has_value()) << x;
    EXPECT_NEAR(hit->distance, 1.3f, 1e-3f) << x;
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f) << x << ": a box face's normal, exactly";
  }
}

TEST_F(PhysicsRayTest, RaySeesABodyAndItsTriggersWhereTheyAreNowAndCollidersAsTheyComeAndGo) {
  RigidBody* dart = nullptr;
  Build([&](Scene& scene) {
    dart = &Box(scene, "Dart", glm::vec3(0.0f), 1.0f, glm::vec3(0.2f));
    dart->useGravity = false;
    SceneObject& nose = scene.CreateObject("Nose", &dart->Object());
    nose.GetTransform().localPosition = glm::vec3(2.0f, 0.0f, 0.0f);
    nose.AddComponent<BoxCollider>(glm::vec3(0.2f), glm::vec3(0.0f), true);
  });
  dart->SetVelocity(glm::vec3(50.0f, 0.0f, 0.0f)); // a metre per step, five times its size
  Frames(10);
  // The place is read back and not worked out. The dart is only 0.2 m wide, so a ray cast against
  // where it was one step earlier would miss it by far.
  const float x = dart->GetTransform().Position().x;
  const auto body = world.Raycast(glm::vec3(x, 5.0f, 0.0f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->object, &dart->Object());
  // Nose is a trigger child 2 m ahead of the dart. It must have moved along with the body, and a
  // ray with default arguments has to count triggers.
  const auto nose = world.Raycast(glm::vec3(x + 2.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(nose.has_value());
  EXPECT_EQ(nose->object->Name(), "Nose");
  EXPECT_EQ(nose->rigidBody, dart);

  SceneObject& crate = ActiveScene().CreateObject("Crate");
  crate.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, -30.0f);
  crate.AddComponent<BoxCollider>();
  const auto fresh = world.Raycast(glm::vec3(0.0f, 5.0f, -30.0f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(fresh.has_value()) << "made this frame, before any step";
  EXPECT_EQ(fresh->object, &crate);
  engine.Scenes().Destroy(crate);
  // No frame runs between Destroy and this ray, so the collider has to be gone at once.
  EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 5.0f, -30.0f), glm::vec3(0, -1, 0)).has_value());
}

TEST_F(PhysicsRayTest, BadRaysAreRefusedWithAnError) {
  Build([&](Scene& scene) { Ground(scene); });
  PhysicsLog physicsLog;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Four kinds of bad ray, each expected to give no hit and one error: no direction, a NaN start,
  // a negative reach and a NaN reach.
  EXPECT_FALSE(world.Raycast(glm::vec3(0, 1, 0), glm::vec3(0.0f)).has_value());
  EXPECT_FALSE(world.Raycast(glm::vec3(nan, 1, 0), glm::vec3(0, -1, 0)).has_value());
  EXPECT_FALSE(world.Raycast(glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), -1.0f).has_value());
  EXPECT_FALSE(world.Raycast(glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), nan).has_value());
  EXPECT_EQ(physicsLog.Count("Raycast"), 4);
  // The same ray with good values still hits, so the refusals left the world usable.
  EXPECT_TRUE(world.Raycast(glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)).has_value());
}

} // namespace
} // namespace citybus::physics_test
