// The drive's city with its pedestrians, put there by the driving scene's builder.
#include "ads/AdsManager.h"
#include "people/CrossingWalker.h"
#include "people/CrossingWalkers.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/AdService.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "traffic/SemaphorePeopleMY.h"
#include "world/SignalJunctionSite.h"

#include <gtest/gtest.h>
#include <map>

namespace citybus {
namespace {

// Boots the game scene by scene as a player would reach a drive, then checks the walkers found in
// the finished city. DriveInTheCity fills the engine's services, registers the scenes and loads
// scene 0, then scene 2, waiting for each expected scene before going on. The test lets a few
// frames pass, counts the walkers under the junction each one waits at, and holds the counts to
// the limits in CrossingWalkers. The physics, UI and ad services are members because the engine
// keeps plain pointers to them.
class PedestriansInTheDriveTest : public citybus::testing::GameFixture {
protected:
  // Booted as the game boots, then a pick-and-drop level in the real city.
  void DriveInTheCity() {
    device.emplace(DeviceOptions{4096, false, kVersion, "games.citybus.test"},
                   [](const std::string&) { return true; });
    engine = std::make_unique<Engine>(1);
    engine->Services() =
        PlatformServices{prefs.get(), &analytics, &notifications, &*device, &quality};
    engine->Services().ui = &ui;
    engine->Services().ads = &ads;
    engine->Services().physics = &physics;
    engine->SetPhysics(&physics);
    RegisterGameScenes(engine->Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data",
                       "_MainMenu", "day", 1, false);
    engine->Scenes().LoadScene(0);
    ASSERT_TRUE(RunUntilScene(1));
    // This has to wait until scene 1 is running, when the test counts on the manager instance
    // being there, and must come before scene 2 is loaded.
    AdsManager::Instance->Mode = 2;
    engine->Scenes().LoadScene(2);
    ASSERT_TRUE(RunUntilScene(2));
  }
  PhysicsWorld physics;
  UiSystem ui;
  AdService ads;
};

TEST_F(PedestriansInTheDriveTest, AFewPeopleWaitAtEveryJunctionOfTheCity) {
  DriveInTheCity();
  Frames(3);
  SceneObject* city = engine->Scenes().Find("City");
  ASSERT_NE(city, nullptr);
  ASSERT_TRUE(city->ActiveInHierarchy()) << "the level set-up switched the world on";
  std::map<const SceneObject*, int> perJunction;
  for (const SignalJunctionSite* site : city->GetComponentsInChildren<SignalJunctionSite>(true)) {
    // Each junction starts at zero, so one without a single walker still has an entry and fails
    // the lower limit below instead of going unnoticed.
    perJunction[&site->Object()] = 0;
  }
  ASSERT_EQ(perJunction.size(), 11u);
  const auto walkers = city->GetComponentsInChildren<CrossingWalker>(true);
  for (const CrossingWalker* w : walkers) {
    SCOPED_TRACE(w->Object().Name());
    EXPECT_TRUE(w->IsActiveAndEnabled());
    EXPECT_EQ(w->Object().Tag(), CrossingWalkers::kTag);
    ASSERT_NE(w->crossing, nullptr);
    // The signals put their zone on every zebra the walkers wait at.
    EXPECT_NE(w->crossing->GetComponent<SemaphorePeopleMY>(), nullptr);
    EXPECT_EQ(w->Object().GetComponent<Animator>()->CurrentState(), "Idle");
    // The zebra's parent is the key, so a walker counts for a junction only when its crossing is a
    // direct child of the site's object.
    ++perJunction[w->crossing->Parent()];
  }
  for (const auto& [junction, count] : perJunction) {
    EXPECT_GE(count, CrossingWalkers::kMinPerJunction) << junction->Name();
    EXPECT_LE(count, CrossingWalkers::kMaxPerJunction) << junction->Name();
  }
}

} // namespace
} // namespace citybus
