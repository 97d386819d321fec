/*
 * Boots the game's own scenes up to a running drive and checks how the traffic pool is filled,
 * first at the start and then from a spawn trigger. The fixture wires the platform services into
 * an engine, passes through the menu scene to choose the mode, and keeps the player's bus. The
 * test then frees the whole pool, puts the bus at a trigger and follows which car lands on which
 * point. It depends on the order of the pool's free list.
 */
#include "ads/AdsManager.h"
#include "app/GameScenes.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/Notifications.h"
#include "platform/ui/UiSystem.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficStartPoints.h"
#include "traffic/Vehicle_TrafficHandler.h"

#include <gtest/gtest.h>
#include <optional>

namespace citybus {
namespace {

// The real drive in the real city (free mode, day), run in 0.02 s frames.
class TrafficDriveTest : public ::testing::Test {
protected:
  void SetUp() override {
    device.emplace(DeviceOptions{4096, false, "1.0", "games.citybus.test"},
                   [](const std::string&) { return true; });
    engine = std::make_unique<Engine>(4);
    engine->Services() =
        PlatformServices{prefs.get(), &analytics, &notifications, &*device, &quality};
    ui.SetScreenSize({1280, 720});
    // These pointers are set after the whole PlatformServices value is assigned, since that
    // assignment would overwrite them.
    engine->Services().ui = &ui;
    engine->Services().ads = &ads;
    engine->Services().physics = &physics;
    engine->SetPhysics(&physics);
    RegisterGameScenes(engine->Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
    engine->Scenes().LoadScene(0);
    ASSERT_TRUE(RunUntil(1));
    // The mode and weather have to be chosen before scene 2 is loaded, because the drive is built
    // from them.
    AdsManager::Instance->Mode = 1;
    AdsManager::Instance->Weather = 0;
    engine->Scenes().LoadScene(2);
    ASSERT_TRUE(RunUntil(2));
    Steps(2);
    ASSERT_NE(GamePlay::instance, nullptr);
    bus = GamePlay::instance->_currentCar;
    ASSERT_NE(bus, nullptr);
  }
  // The engine holds pointers to the services below, so it is destroyed while they are still
  // alive.
  void TearDown() override { engine.reset(); }
  // Gives a load up to 900 frames, 18 s of game time, and returns false if the scene is still not
  // active, so a stuck load fails the test rather than hanging it.
  bool RunUntil(int index) {
    for (int i = 0; i < 900; ++i) {
      engine->RunFrame(0.02);
      const Scene* scene = engine->Scenes().ActiveScene();
      if (scene != nullptr && scene->BuildIndex() == index) {
        return true;
      }
    }
    return false;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      engine->RunFrame(0.02);
    }
  }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Analytics analytics{""};
  // The clock returns a constant, so nothing here depends on the time of the run.
  Notifications notifications{"", [] { return std::int64_t{1'800'000'000}; }};
  std::optional<Device> device;
  QualitySettings quality;
  UiSystem ui;
  AdService ads;
  PhysicsWorld physics;
  std::unique_ptr<Engine> engine;
  SimpleCarController* bus = nullptr;
};

TEST_F(TrafficDriveTest, TheDriveBuildsItsPoolRoundTheBusAndASpawnTriggerFillsItsPoints) {
  TrafficPool* pool = TrafficPool::Instance;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->CarsInPool.size(), 10u); // free mode by day
  EXPECT_EQ(pool->Player, &bus->GetTransform());
  EXPECT_EQ(pool->NoOfSpawnsOnTrigger, 18);
  EXPECT_TRUE(pool->InvariantHolds());
  // The drive starts among traffic: every car on the road near the bus, none on top of it and
  // none in its lane ahead.
  EXPECT_TRUE(pool->AvailableCars.empty());
  for (SceneObject* car : pool->CarsInPool) {
    EXPECT_EQ(car->Tag(), "TrafficVehicle");
    EXPECT_TRUE(car->ActiveSelf());
    // The cars have already had frames to move since they were placed, so the lower bound below is
    // loosened by 1.
    const float d = glm::distance(car->GetTransform().Position(), bus->GetTransform().Position());
    EXPECT_LE(d, static_cast<float>(pool->MaximumDistanceAtStart));
    EXPECT_GE(d, TrafficStartPoints::kClearance - 1.0f);
    const glm::vec3 offset = car->GetTransform().Position() - bus->GetTransform().Position();
    const glm::vec3 ahead = bus->GetTransform().Forward();
    // Splits the offset into a part along the bus's heading and a sideways rest. With the heading
    // (0, 0, 1), an offset of (3, 0, 10) gives 10 along and 3 sideways. Cars level with the bus or
    // behind it have no positive part along and pass.
    const float along = glm::dot(offset, ahead);
    EXPECT_FALSE(along > 0.0f &&
                 glm::length(offset - ahead * along) < TrafficStartPoints::kLaneAhead - 0.5f);
  }
  // Free every car, then drive the bus into a spawn trigger along its forward axis.
  for (SceneObject* car : pool->CarsInPool) {
    car->GetComponent<Vehicle_TrafficHandler>()->DisableThisCar();
  }
  Steps(1);
  ASSERT_EQ(pool->AvailableCars.size(), 10u);
  // A copy, because the trigger's pass takes entries out of the list. Its values are indices into
  // CarsInPool.
  const std::vector<int> freeBefore = pool->AvailableCars;
  SceneObject* trigger = nullptr;
  for (SceneObject* candidate : engine->Scenes().ActiveScene()->FindAllWithTag("SpawnPoint")) {
    const auto* list = candidate->GetComponent<SpawnLinkedList>();
    if (list != nullptr && list->ForwardPoints.size() >= 3) {
      trigger = candidate;
      break;
    }
  }
  ASSERT_NE(trigger, nullptr);
  const auto& points = trigger->GetComponent<SpawnLinkedList>()->ForwardPoints;
  const Transform& t = trigger->GetTransform();
  // Starts 1 unit behind the trigger and facing its way, so that the bus enters along the forward
  // axis and ForwardPoints is the list that gets filled.
  bus->GetTransform().SetPosition(t.Position() - t.Forward() * 1.0f);
  bus->GetTransform().SetRotation(t.Rotation());
  Steps(3);
  // The pool limits the pass: 3 points leave 7 cars free, while 12 points would use all 10 and
  // leave two points empty.
  const std::size_t placed = std::min<std::size_t>(points.size(), 10);
  ASSERT_EQ(pool->AvailableCars.size(), 10u - placed);
  for (std::size_t k = 0; k < placed; ++k) {
    // Point k must get the car that stood k-th in the free list, so cars are taken from its front
    // in order.
    SceneObject& car = *pool->CarsInPool[static_cast<std::size_t>(freeBefore[k])];
    EXPECT_TRUE(car.ActiveSelf()) << k;
    EXPECT_EQ(car.GetComponent<Vehicle_TrafficHandler>()->UsedSpawnPoint, &points[k]->Object());
    EXPECT_LT(glm::distance(car.GetTransform().Position(), points[k]->Position()), 0.5f) << k;
  }
  EXPECT_TRUE(pool->InvariantHolds());
  // The bus's pass is made once per trigger entered: 8 s later nothing more is placed.
  const std::size_t freeAfter = pool->AvailableCars.size();
  Steps(9 * 50);
  // More free cars than before are accepted; fewer would mean that another car had been placed.
  EXPECT_GE(pool->AvailableCars.size(), freeAfter);
  EXPECT_TRUE(pool->InvariantHolds());
}

} // namespace
} // namespace citybus
