// The drive's city with its signals switched on by the driving scene's builder.
#include "ads/AdsManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/AdService.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/SignalSystem.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"
#include "traffic/TrafficSignalManager.h"
#include "world/SignalJunctionSite.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace citybus {
namespace {

class SignalsInTheDriveTest : public citybus::testing::GameFixture {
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
    AdsManager::Instance->Mode = 2;
    engine->Scenes().LoadScene(2);
    ASSERT_TRUE(RunUntilScene(2));
  }
  PhysicsWorld physics;
  UiSystem ui;
  AdService ads;
};

TEST_F(SignalsInTheDriveTest, EveryJunctionOfTheCityCyclesWhileTheLevelRuns) {
  DriveInTheCity();
  SceneObject* city = engine->Scenes().Find("City");
  ASSERT_NE(city, nullptr);
  const auto sites = city->GetComponentsInChildren<SignalJunctionSite>(true);
  ASSERT_EQ(sites.size(), 11u);
  // How often each line's car head has turned green, and whether its triggers ever disagreed.
  std::map<const SignalLine*, int> greens;
  std::map<const SignalLine*, bool> wasGreen;
  int disagreements = 0;
  // Long enough for a crossroads to open its second flow: the first one's green and its 4 s
  // flicker, its yellow, the all-red break and the second one's red and yellow, and 2 s more.
  const float seconds = SignalSystem::kGreenSeconds + 4.0f + 2.0f * SignalSystem::kYellowSeconds +
                        SignalSystem::kRedSeconds + 2.0f;
  for (int frame = 0; frame < static_cast<int>(seconds * 50.0f); ++frame) {
    engine->RunFrame(0.02);
    for (const SignalJunctionSite* site : sites) {
      for (const SignalLine& line : site->lines) {
        const auto* lamp = line.carHead->GetComponent<TLGraphicsControlMY>();
        ASSERT_NE(lamp, nullptr) << line.carHead->Path();
        disagreements += line.signal->IsRed != line.signalForTraffic->IsRed ||
                         line.signalForTraffic->IsRed == lamp->greenOn;
        greens[&line] += lamp->greenOn && !wasGreen[&line];
        wasGreen[&line] = lamp->greenOn;
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  for (const SignalJunctionSite* site : sites) {
    int opened = 0;
    for (const SignalLine& line : site->lines) {
      opened += greens[&line] > 0;
    }
    // A rotation opens a line every kLineSeconds; a crossroads has opened both of its flows.
    if (site->control == SignalControl::LineRotation) {
      const int turns = static_cast<int>(seconds / TrafficSignalManager::kLineSeconds) + 1;
      EXPECT_EQ(opened, std::min(turns, static_cast<int>(site->lines.size())))
          << site->Object().Name();
    } else {
      EXPECT_EQ(opened, static_cast<int>(site->lines.size())) << site->Object().Name();
    }
  }
}

} // namespace
} // namespace citybus
