/*
 * Checks which layers touch each other, first on a bare LayerMatrix and then through the physics
 * world. The world tests let a box fall or rest on a ground slab and read its height: about half
 * its size means the pair collides, well below zero means it passes through. Rules and layers are
 * also changed while things touch, which must act on contacts that already exist. The rule that
 * layers 8 and 12 ignore each other is set by no test here; the world already has it.
 */
#include "PhysicsFixture.h"
#include "PhysicsLog.h"

#include <gmock/gmock.h>

namespace citybus::physics_test {
namespace {

using ::testing::IsEmpty;

using PhysicsLayerTest = PhysicsFixture;

TEST(PhysicsLayerMatrixTest, IgnoringIsSymmetricAndBadLayersChangeNothing) {
  LayerMatrix m;
  EXPECT_TRUE(m.Collides(3, 7));
  EXPECT_TRUE(m.SetIgnored(3, 7, true));
  EXPECT_FALSE(m.Collides(3, 7));
  EXPECT_FALSE(m.Collides(7, 3));
  EXPECT_TRUE(m.Collides(3, 3));
  // A row is a mask of the layers that this one collides with. Only bit 7 is cleared here.
  EXPECT_EQ(m.Row(3), ~(1u << 7));
  // The rule was set as (3, 7) and is lifted as (7, 3), so either order must reach both rows.
  EXPECT_TRUE(m.SetIgnored(7, 3, false));
  EXPECT_TRUE(m.Collides(3, 7));
  // Layers run from 0 to 31. A refused call returns false and leaves even the valid layer's row as
  // it was.
  EXPECT_FALSE(m.SetIgnored(32, 1, true));
  EXPECT_FALSE(m.SetIgnored(-1, 1, true));
  EXPECT_EQ(m.Row(1), LayerMatrix::kAll);
  EXPECT_FALSE(m.Collides(40, 1));
}

// The layers of the falling box and of the ground, and whether the box should fall through.
struct LayerCase {
  int body;
  int ground;
  bool passes;
};

class LayerPairTest : public PhysicsFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerPairTest, OnlyIgnoredLayersPassThroughEachOther) {
  const LayerCase& c = GetParam();
  RigidBody* box = nullptr;
  Build([&](Scene& scene) {
    Ground(scene).SetLayer(c.ground);
    box = &Box(scene, "Box", glm::vec3(0.0f, 1.0f, 0.0f));
    box->Object().SetLayer(c.body);
  });
  Seconds(1.5);
  if (c.passes) {
    // The slab's underside is at y = -1, so a box below -2 has gone right through and is not just
    // sunk in.
    EXPECT_LT(box->GetTransform().Position().y, -2.0f);
  } else {
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.005f);
  }
}

// The 8 and 12 pair is tried both ways round. The other rows show that each of those layers is
// still solid against itself, and 8 against 9.
INSTANTIATE_TEST_SUITE_P(Physics, LayerPairTest,
                         ::testing::Values(LayerCase{8, 12, true}, LayerCase{12, 8, true},
                                           LayerCase{8, 9, false}, LayerCase{12, 12, false},
                                           LayerCase{8, 8, false}, LayerCase{0, 0, false}),
                         [](const auto& info) {
                           return "Body" + std::to_string(info.param.body) + "Ground" +
                                  std::to_string(info.param.ground);
                         });

TEST_F(PhysicsLayerTest, ChangingTheMatrixAtRunTimeTakesEffectForWhatIsAlreadyTouching) {
  RigidBody* resting = nullptr;
  Build([&](Scene& scene) {
    Ground(scene).SetLayer(4);
    resting = &Box(scene, "Resting", glm::vec3(0.0f, 0.5f, 0.0f));
    resting->Object().SetLayer(3);
  });
  Seconds(1.0);
  EXPECT_NEAR(resting->GetTransform().Position().y, 0.5f, 0.005f);
  // Set as (4, 3) but asked as (3, 4). The box is already at rest, so the rule has to undo a
  // standing contact and not just prevent new ones.
  world.IgnoreLayerCollision(4, 3);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(3, 4));
  Seconds(1.0);
  EXPECT_LT(resting->GetTransform().Position().y, -1.0f) << "fell through";

  world.IgnoreLayerCollision(3, 4, false);
  // Placed 5 m to the side, away from the first box, which is still falling.
  RigidBody& next = Box(ActiveScene(), "Next", glm::vec3(5.0f, 1.0f, 0.0f));
  next.Object().SetLayer(3);
  Seconds(1.5);
  EXPECT_NEAR(next.GetTransform().Position().y, 0.5f, 0.005f);
}

TEST_F(PhysicsLayerTest, MovingAnObjectToAnotherLayerTakesEffect) {
  RigidBody* box = nullptr;
  Build([&](Scene& scene) {
    Ground(scene).SetLayer(12);
    box = &Box(scene, "Box", glm::vec3(0.0f, 0.5f, 0.0f));
  });
  Seconds(1.0);
  // The box has settled on its starting layer. Only its layer changes here, not the rule and not
  // its position.
  box->Object().SetLayer(8);
  Seconds(1.0);
  EXPECT_LT(box->GetTransform().Position().y, -1.0f);
}

// The keel reaches 1.5 m below the body's origin and the hull 0.5 m. Landing on the hull leaves
// the origin at y = 0.5; if the keel took its parent's layer and touched the ground, it would stop
// at 1.5.
TEST_F(PhysicsLayerTest, EachPartOfABodyKeepsItsOwnLayer) {
  SceneObject* body = nullptr;
  Build([&](Scene& scene) {
    Ground(scene).SetLayer(12);
    body = &scene.CreateObject("Body");
    body->GetTransform().localPosition = glm::vec3(0.0f, 2.0f, 0.0f);
    // The low keel passes through the layer-12 ground; the hull above it lands.
    SceneObject& keel = scene.CreateObject("Keel", body);
    keel.SetLayer(8);
    keel.GetTransform().localPosition = glm::vec3(0.0f, -1.0f, 0.0f);
    keel.AddComponent<BoxCollider>(glm::vec3(0.5f, 1.0f, 3.0f));
    SceneObject& hull = scene.CreateObject("Hull", body);
    hull.AddComponent<BoxCollider>(glm::vec3(2.0f, 1.0f, 4.0f));
    body->AddComponent<RigidBody>(50.0f);
  });
  Seconds(3.0);
  EXPECT_NEAR(body->GetTransform().Position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsLayerTest, IgnoredLayersReportNoTriggers) {
  SceneObject* mover = nullptr;
  Build([&](Scene& scene) {
    SceneObject& zone = scene.CreateObject("Zone");
    zone.SetLayer(12);
    zone.AddComponent<BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
    zone.AddComponent<ContactLog>(log, "zone");
    mover = &scene.CreateObject("Mover");
    mover->SetLayer(8);
    mover->GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    mover->AddComponent<BoxCollider>();
    mover->AddComponent<RigidBody>().isKinematic = true;
  });
  mover->GetTransform().localPosition = glm::vec3(0.0f);
  // Nothing is cleared, so Build's step and these three must all be silent, though the mover now
  // sits in the middle of the zone.
  Frames(3);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(PhysicsLayerTest, BadLayersAreRefusedWithAnError) {
  Build([](Scene&) {});
  // Made after Build, so it counts only what the calls below log, one error for each refused call.
  PhysicsLog physicsLog;
  world.IgnoreLayerCollision(32, 1);
  world.IgnoreLayerCollision(1, -3);
  EXPECT_EQ(physicsLog.Count("IgnoreLayerCollision"), 2);
  EXPECT_FALSE(world.GetIgnoreLayerCollision(1, 1));
  EXPECT_TRUE(world.GetIgnoreLayerCollision(8, 12)) << "the project's rule stands";
}

} // namespace
} // namespace citybus::physics_test
