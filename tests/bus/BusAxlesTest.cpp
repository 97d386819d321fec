// The buses' axles on the ground: an articulated bus stands on three — front, middle ahead of
// the joint, rear under the trailer — with every wheel on the road and each model on its
// wheel; the others stand on two.
#include "bus/BusCatalogue.h"
#include "bus/BusLayout.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "bus/WheelModelFollower.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// An absolute path fixed at build time, so the tests find the data whatever directory they are run
// from.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// The parameter is the bus's index in the catalogue, used both for the saved selection and for the
// model that is built.
class BusAxlesTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().physics = &world;
    engine.SetPhysics(&world);
    // Saved before the scene is built, so that the selected bus and the one built from Model() are
    // the same.
    prefs->SetInt("SelectedVehicle", GetParam());
    engine.Scenes().Register(2, "Ground", [this](Scene& scene) {
      SceneObject& ground = scene.CreateObject("Ground");
      // The slab is 1 m thick and centred half a metre down, which puts the road surface at height
      // 0. The wheel heights checked below rely on that.
      ground.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
      ground.AddComponent<BoxCollider>(glm::vec3(200.0f, 1.0f, 200.0f));
      // The settings object has its records before the bus is built, so they are in place when the
      // bus first runs.
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      bus = &scene.CreateObject("Bus");
      // Starts a little above its resting height and drops, so that the wheels find the road
      // through the springs.
      bus->GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
      BusTemplate::Build(*bus, Model());
    });
    engine.Scenes().LoadScene(2);
    for (int i = 0; i < 150; ++i) {
      engine.RunFrame(0.02); // three seconds to settle on the springs
    }
  }
  const BusModel& Model() const { return catalogue.Models()[static_cast<std::size_t>(GetParam())]; }

  BusCatalogue catalogue = BusCatalogue::Load(kData);
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  // Declared before the engine so that the bodies and wheels in the engine's scene are gone before
  // the world they live in.
  PhysicsWorld world;
  Engine engine;
  SceneObject* bus = nullptr;
};

TEST_P(BusAxlesTest, EveryAxleStandsOnTheRoadWithItsModelsOnItsWheels) {
  const BusLayout layout = BusLayout::For(Model());
  ASSERT_EQ(layout.axles.size(), layout.articulated ? 3u : 2u) << Model().name;
  if (layout.articulated) {
    // Positions run along z with forwards positive, and the axles are listed front to back. From
    // the front the order is axle 0, axle 1, the joint, axle 2.
    EXPECT_GT(layout.axles[1], layout.bellows.front) << "the middle axle is ahead of the joint";
    EXPECT_LT(layout.axles[1], layout.axles[0]);
    EXPECT_LT(layout.axles[2], layout.bellows.rear) << "the rear axle is under the trailer";
  }
  const std::vector<PhysicsWheel*> wheels = bus->GetComponentsInChildren<PhysicsWheel>();
  ASSERT_EQ(wheels.size(), 2 * layout.axles.size());
  for (float axle : layout.axles) {
    int onAxle = 0;
    for (PhysicsWheel* wheel : wheels) {
      const glm::vec3 local = wheel->GetTransform().localPosition;
      // Wheels are matched to an axle by their position along the bus, not by name or order, so
      // the axle must agree with the layout to within 0.1 mm.
      if (std::abs(local.z - axle) < 1e-4f) {
        ++onAxle;
        EXPECT_TRUE(wheel->IsGrounded()) << wheel->Object().Path();
      }
    }
    EXPECT_EQ(onAxle, 2) << "axle at " << axle;
  }
  // The extra axle's models ride on their wheels; the four corner models are the drive model's.
  const auto followers = bus->GetComponentsInChildren<WheelModelFollower>();
  // An articulated bus has 2 * (3 - 2) = 2 followers and the others 0, so for those the loop below
  // does not run.
  EXPECT_EQ(followers.size(), 2 * (layout.axles.size() - 2));
  for (WheelModelFollower* follower : followers) {
    glm::vec3 position;
    glm::quat rotation;
    follower->Object().GetComponent<PhysicsWheel>()->GetWorldPose(position, rotation);
    ASSERT_NE(follower->WheelTransform, nullptr);
    EXPECT_LT(glm::distance(follower->WheelTransform->Position(), position), 1e-3f);
    // The road is at height 0, so a wheel model touching it has its centre one radius up; 3 cm are
    // allowed for how the springs settle.
    EXPECT_NEAR(follower->WheelTransform->Position().y, Model().wheelRadius, 0.03f)
        << "the tyre touches the road";
  }
  // Standing level: the extra axle neither lifts nor tips the bus.
  EXPECT_LT(std::abs(bus->GetTransform().Forward().y), 0.01f);
}

TEST_P(BusAxlesTest, TheShowModelHasAWheelPairOnEveryAxle) {
  SceneObject& show = engine.Scenes().ActiveScene()->CreateObject("Show");
  BusTemplate::BuildShowModel(show, Model());
  const std::size_t axles = BusLayout::For(Model()).axles.size();
  // Here the corner wheels count too, so an articulated bus has 6 models and the others 4.
  EXPECT_EQ(show.FindChild("WheelModels")->GetTransform().Children().size(), 2 * axles);
}

// The values index the catalogue directly, so it must hold at least four buses, and a fifth is
// tested only once its index is added here.
INSTANTIATE_TEST_SUITE_P(EveryBus, BusAxlesTest, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace citybus
