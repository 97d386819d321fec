#include "platform/physics/bullet/BoxRayCaster.h"

#include "PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace citybus::physics_test {
namespace {

using bullet::BoxRayCaster;

struct EnterCase {
  const char* name;
  btVector3 from;
  btVector3 to;
  bool hits;
  btScalar fraction;
  btVector3 normal;
};

class BoxEntryTest : public ::testing::TestWithParam<EnterCase> {};

// A 2 x 4 x 6 box (half extents 1, 2, 3) with a 4 cm margin, rays within the whole length.
TEST_P(BoxEntryTest, WhereARayEntersABox) {
  const EnterCase& c = GetParam();
  btScalar fraction = -1;
  btVector3 normal(0, 0, 0);
  const bool hit =
      BoxRayCaster::EnterBox(c.from, c.to, btVector3(1, 2, 3), 0.04f, 1, fraction, normal);
  ASSERT_EQ(hit, c.hits);
  if (c.hits) {
    EXPECT_NEAR(fraction, c.fraction, 1e-6f);
    EXPECT_EQ(normal, c.normal);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rays, BoxEntryTest,
    ::testing::Values(
        EnterCase{"FromAbove", {0.3f, 10, 0.5f}, {0.3f, 0, 0.5f}, true, 0.8f, {0, 1, 0}},
        EnterCase{"FromTheLeftSlanted", {-5, 0, 0}, {5, 1, 0}, true, 0.4f, {-1, 0, 0}},
        EnterCase{"NearACorner", {-3, 0, -5}, {1, 0, 3}, true, 0.5f, {-1, 0, 0}},
        EnterCase{"PassesBeside", {-5, 2.5f, 0}, {5, 2.5f, 0}, false, 0, {}},
        EnterCase{"ParallelOutside", {1.5f, -5, 0}, {1.5f, 5, 0}, false, 0, {}},
        EnterCase{"StopsShort", {0, 10, 0}, {0, 3, 0}, false, 0, {}},
        EnterCase{"PointsAway", {0, 10, 0}, {0, 20, 0}, false, 0, {}},
        EnterCase{"StartsDeepInside", {0, 0, 0}, {0, 0, 10}, false, 0, {}},
        EnterCase{"StartsInsideHeadingOut", {0, 0, 2.99f}, {0, 0, 10}, false, 0, {}},
        EnterCase{"StartsJustInsideHeadingIn", {0, 0, 2.99f}, {0, 0, -10}, true, 0, {0, 0, 1}},
        EnterCase{"StartsInsideAlongTheFace", {0, 0, 2.99f}, {5, 0, 2.99f}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

using ExactRayTest = PhysicsFixture;

// Boxes turned and scaled, alone and as parts of a body: every ray lands exactly where the box's
// geometry says, with the face's own normal.
TEST_F(ExactRayTest, TurnedBoxesAndBodyPartsAreHitExactly) {
  Build([&](Scene& scene) {
    SceneObject& wall = scene.CreateObject("Wall");
    wall.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    wall.GetTransform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    wall.GetTransform().localScale = glm::vec3(2.0f, 1.0f, 1.0f);
    wall.AddComponent<BoxCollider>(glm::vec3(4.0f, 3.0f, 1.0f));
    SceneObject& cart = scene.CreateObject("Cart");
    cart.GetTransform().localPosition = glm::vec3(30.0f, 0.0f, 0.0f);
    cart.AddComponent<RigidBody>(100.0f).isKinematic = true;
    SceneObject& bed = scene.CreateObject("Bed", &cart);
    bed.GetTransform().localPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    bed.GetTransform().localRotation = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
    bed.AddComponent<BoxCollider>(glm::vec3(2.0f, 0.5f, 2.0f));
  });
  // The wall's front face: 0.5 m from its centre along its turned forward axis.
  const glm::vec3 face =
      glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 onFace = glm::vec3(0.0f, 0.0f, 10.0f) + face * 0.5f;
  for (float along : {-3.0f, 0.0f, 2.5f}) {
    const glm::vec3 target = onFace + glm::cross(face, glm::vec3(0, 1, 0)) * along;
    const glm::vec3 from(target.x, 0.7f, 0.0f);
    const auto hit = world.Raycast(from, glm::vec3(target.x, 0.7f, target.z) - from);
    ASSERT_TRUE(hit.has_value()) << along;
    EXPECT_EQ(hit->object->Name(), "Wall");
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(target.x, 0.7f, target.z)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, face), 0.0f, 1e-5f) << along;
  }
  // The cart's bed, its top 1.25 m up wherever the ray comes down on it.
  for (const glm::vec2 xz :
       {glm::vec2(30.0f, 0.0f), glm::vec2(31.1f, 0.0f), glm::vec2(30.0f, 1.1f)}) {
    const auto hit = world.Raycast(glm::vec3(xz.x, 5.0f, xz.y), glm::vec3(0, -1, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "Bed");
    EXPECT_NEAR(hit->distance, 3.75f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
  }
  EXPECT_FALSE(world.Raycast(glm::vec3(31.6f, 5.0f, 0.0f), glm::vec3(0, -1, 0)).has_value())
      << "past the turned bed's corner";
}

// A ray that starts inside a box sees the next one along, as before.
TEST_F(ExactRayTest, ARayFromInsideABoxSeesTheNextOne) {
  Build([&](Scene& scene) {
    scene.CreateObject("Inside").AddComponent<BoxCollider>(glm::vec3(2.0f));
    SceneObject& next = scene.CreateObject("Next");
    next.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    next.AddComponent<BoxCollider>(glm::vec3(2.0f));
  });
  const auto hit = world.Raycast(glm::vec3(0.2f, 0.3f, 0.5f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->Name(), "Next");
  EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);
  EXPECT_FALSE(world.Raycast(glm::vec3(0.2f, 0.3f, 0.5f), glm::vec3(0, 0, -1)).has_value());
}

// Static colliders' bounds are not refreshed every step: one the game moves is still found at
// its new place, and no longer at its old one.
TEST_F(ExactRayTest, AStaticColliderTheGameMovesIsFoundWhereItNowIs) {
  SceneObject* post = nullptr;
  Build([&](Scene& scene) {
    post = &scene.CreateObject("Post");
    post->AddComponent<BoxCollider>(glm::vec3(1.0f, 4.0f, 1.0f));
  });
  post->GetTransform().localPosition = glm::vec3(20.0f, 0.0f, 0.0f);
  Frames(1);
  const auto moved = world.Raycast(glm::vec3(20.0f, 10.0f, 0.0f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->distance, 8.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0, -1, 0)).has_value());
}

} // namespace
} // namespace citybus::physics_test
