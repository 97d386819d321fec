#include "app/LookTestScene.h"

#include "ads/AdsManager.h"
#include "platform/core/Scene.h"
#include "presentation/LooksFixture.h"
#include "support/ProgramRun.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace citybus {
namespace {

const std::filesystem::path kContent = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

class LookTestSceneTest : public testing::LooksFixture {
protected:
  void SetUp() override {
    LooksFixture::SetUp();
    const char* kept = std::getenv("XDG_CACHE_HOME");
    oldCache = kept ? std::optional<std::string>(kept) : std::nullopt;
    setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  }
  void TearDown() override {
    if (oldCache) {
      setenv("XDG_CACHE_HOME", oldCache->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }
  testing::TempDir cache;
  std::optional<std::string> oldCache;
};

// The junction wears the look of the weather it is given, whatever the holder said before.
TEST_F(LookTestSceneTest, TheJunctionWearsTheGivenWeathersLook) {
  const std::array<const char*, 3> rigs{"DayLight", "NightLight", "SnowLight"};
  // The holder lives from an earlier scene on, as the boot leaves it, set to snow.
  Open(2, [](Scene&) {});
  for (int weather = 0; weather < 3; ++weather) {
    Open(std::nullopt, [weather](Scene& scene) { LookTestScene::Build(scene, kContent, weather); });
    Scene& scene = *engine.Scenes().ActiveScene();
    ASSERT_NE(AdsManager::Instance, nullptr);
    EXPECT_EQ(AdsManager::Instance->Weather, weather);
    for (int rig = 0; rig < 3; ++rig) {
      SceneObject* light = scene.Find(std::string("Looks/") + rigs[static_cast<std::size_t>(rig)]);
      ASSERT_NE(light, nullptr) << rigs[static_cast<std::size_t>(rig)];
      EXPECT_EQ(light->ActiveSelf(), rig == weather)
          << "weather " << weather << ", rig " << rigs[static_cast<std::size_t>(rig)];
    }
  }
}

} // namespace
} // namespace citybus
